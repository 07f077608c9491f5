// A PNG in memory as an SDL surface (32-bit RGBA), for pictures the window system wants.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace rf {

// The decoded picture, or null (with nothing allocated) when the bytes are no PNG. The caller
// frees it with SDL_FreeSurface.
SDL_Surface* png_surface(const unsigned char* bytes, std::size_t size);

} // namespace rf
