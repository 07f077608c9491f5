// The logical screen in memory, drawn by SDL's software renderer, and its PNG.
#include "platform/sdl/software_screen.hpp"

#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace rf {

// Builds a chain of three: a 32-bit surface in memory, SDL's software renderer on it, and the
// sdl_renderer that draws through both. A failed step returns early or leaves the later pointers
// null, so ok(), which tests only the last one, answers for the whole chain. encode_png() copies
// whatever the surface holds when it is called and flushes no renderer first.
software_screen::software_screen(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return;
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (sdl_) renderer_ = new sdl_renderer(sdl_, surface_);
}

software_screen::~software_screen() {
    // Torn down in reverse order of building: each object holds a pointer to the ones made before
    // it.
    delete renderer_;
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool software_screen::encode_png(std::string& out, std::string* error) const {
    out.clear();
    if (!surface_) {
        if (error) *error = "no screen to write";
        return false;
    }
    // The screen is opaque; the alpha left by blending must not show through in viewers.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(surface_->w * surface_->h * 3));
    // RGBA32 fixes the byte order in memory on any machine, so bytes 0 to 2 of a pixel are red,
    // green and blue. Source rows step by pitch, which may include padding.
    const auto* px = static_cast<const std::uint8_t*>(surface_->pixels);
    for (int y = 0; y < surface_->h; ++y)
        for (int x = 0; x < surface_->w; ++x)
            for (int k = 0; k < 3; ++k)
                rgb[static_cast<std::size_t>((y * surface_->w + x) * 3 + k)] =
                    px[y * surface_->pitch + x * 4 + k];
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data),
                                              static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &out, surface_->w, surface_->h, 3, rgb.data(),
                                surface_->w * 3)) {
        if (error) *error = "cannot encode the PNG";
        return false;
    }
    return true;
}

} // namespace rf
