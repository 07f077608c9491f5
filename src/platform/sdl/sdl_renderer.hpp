// The SDL drawing backend: the window's renderer, or a software renderer on a surface.
#pragma once

#include "platform/renderer.hpp"

#include <SDL.h>

#include <string>
#include <unordered_map>

namespace rf {

class sdl_renderer final : public renderer {
  public:
    explicit sdl_renderer(SDL_Renderer* r) : r_(r) {}
    ~sdl_renderer() override;
    sdl_renderer(const sdl_renderer&) = delete;
    sdl_renderer& operator=(const sdl_renderer&) = delete;

    void begin_frame(color clear) override;
    void draw_sprite(const sprite& s, int frame, double x, double y, double xscale, double yscale,
                     double angle, color tint, double alpha) override;
    void draw_sprite_quad(const sprite& s, int frame, const point corners[4], color tint,
                          double alpha) override;
    void fill_rect(double x1, double y1, double x2, double y2, color c, double alpha) override;
    void draw_line(double x1, double y1, double x2, double y2, color c, double alpha) override;

    SDL_Renderer* handle() const { return r_; }

  private:
    SDL_Texture* texture_for(const sprite& s);
    SDL_Renderer* r_;
    std::unordered_map<const sprite*, SDL_Texture*> cache_;
};

// A logical screen drawn by SDL's software renderer into memory: screenshots, no display needed.
class software_screen {
  public:
    software_screen(int w, int h);
    ~software_screen();
    software_screen(const software_screen&) = delete;
    software_screen& operator=(const software_screen&) = delete;
    bool ok() const { return renderer_ != nullptr; }
    sdl_renderer& target() { return *renderer_; }
    // Writes the surface as a PNG; false with *error on failure.
    bool write_png(const std::string& path, std::string* error) const;

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    sdl_renderer* renderer_ = nullptr;
};

} // namespace rf
