// A PNG in memory as an SDL surface: stb_image decodes it, PNG alone.
#include "platform/sdl/png_surface.hpp"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <climits>

namespace rf {

// Has stb_image expand the picture to four bytes a pixel, then copies it into a surface with its
// own pixels, so the decoder's buffer can go.
SDL_Surface* png_surface(const unsigned char* bytes, std::size_t size) {
    if (size > INT_MAX) return nullptr;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, STBI_rgb_alpha);
    if (!pixels) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        // Row by row, since the surface's pitch may exceed w * 4 bytes.
        for (int y = 0; y < h; ++y)
            SDL_memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch,
                       pixels + static_cast<std::size_t>(y) * w * 4,
                       static_cast<std::size_t>(w) * 4);
    }
    // Also reached when no surface was made, so the null return leaks nothing.
    stbi_image_free(pixels);
    return s;
}

} // namespace rf
