// A logical screen drawn by SDL's software renderer into memory: screenshots, no display needed.
#pragma once

#include "platform/sdl/sdl_renderer.hpp"

#include <SDL.h>

#include <string>

namespace rf {

class software_screen {
  public:
    software_screen(int w, int h);
    ~software_screen();
    software_screen(const software_screen&) = delete;
    software_screen& operator=(const software_screen&) = delete;
    bool ok() const { return renderer_ != nullptr; }
    sdl_renderer& target() { return *renderer_; }
    const SDL_Surface& surface() const { return *surface_; }
    SDL_Surface& surface() { return *surface_; }
    // The surface as PNG bytes; false with *error on failure.
    bool encode_png(std::string& out, std::string* error) const;

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    sdl_renderer* renderer_ = nullptr;
};

} // namespace rf
