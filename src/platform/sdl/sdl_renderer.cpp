// Sprites become one texture each (frames side by side); drawing maps onto SDL's renderer.
#include "platform/sdl/sdl_renderer.hpp"

#include <algorithm>
#include <cmath>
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

sdl_renderer::~sdl_renderer() {
    for (auto& [s, t] : cache_)
        SDL_DestroyTexture(t);
}

SDL_Texture* sdl_renderer::texture_for(const sprite& s) {
    auto it = cache_.find(&s);
    if (it != cache_.end()) return it->second;
    int n = s.frame_count();
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       std::max(1, s.width * n), std::max(1, s.height));
    if (t) {
        std::vector<std::uint32_t> strip(static_cast<std::size_t>(s.width * n * s.height));
        for (int f = 0; f < n; ++f)
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    strip[static_cast<std::size_t>(y * s.width * n + f * s.width + x)] =
                        s.frames[static_cast<std::size_t>(f)]
                                [static_cast<std::size_t>(y * s.width + x)];
        SDL_UpdateTexture(t, nullptr, strip.data(), s.width * n * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    cache_[&s] = t;
    return t;
}

void sdl_renderer::begin_frame(color c) {
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, 255);
    SDL_RenderClear(r_);
}

static Uint8 alpha8(double a) {
    return static_cast<Uint8>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
}

void sdl_renderer::draw_sprite(const sprite& s, int frame, double x, double y, double xscale,
                               double yscale, double angle, color tint, double alpha) {
    if (xscale == 0 || yscale == 0) return;
    SDL_Texture* t = texture_for(s);
    if (!t) return;
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, alpha8(alpha));
    SDL_Rect src{frame * s.width, 0, s.width, s.height};
    double ax = std::fabs(xscale), ay = std::fabs(yscale);
    // The origin stays at (x, y) whatever the mirroring.
    double ox = xscale < 0 ? (s.width - s.origin_x) * ax : s.origin_x * ax;
    double oy = yscale < 0 ? (s.height - s.origin_y) * ay : s.origin_y * ay;
    SDL_FRect dst{static_cast<float>(x - ox), static_cast<float>(y - oy),
                  static_cast<float>(s.width * ax), static_cast<float>(s.height * ay)};
    int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
    if (angle == 0 && flip == 0) {
        SDL_RenderCopyF(r_, t, &src, &dst);
        return;
    }
    SDL_FPoint centre{static_cast<float>(ox), static_cast<float>(oy)};
    SDL_RenderCopyExF(r_, t, &src, &dst, -angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

void sdl_renderer::draw_sprite_quad(const sprite& s, int frame, const point c[4], color tint,
                                    double alpha) {
    SDL_Texture* t = texture_for(s);
    if (!t) return;
    int n = std::max(1, s.frame_count());
    float u0 = static_cast<float>(frame) / n, u1 = static_cast<float>(frame + 1) / n;
    SDL_Color col{tint.r, tint.g, tint.b, alpha8(alpha)};
    SDL_Vertex v[4] = {
        {{static_cast<float>(c[0].x), static_cast<float>(c[0].y)}, col, {u0, 0}},
        {{static_cast<float>(c[1].x), static_cast<float>(c[1].y)}, col, {u1, 0}},
        {{static_cast<float>(c[2].x), static_cast<float>(c[2].y)}, col, {u1, 1}},
        {{static_cast<float>(c[3].x), static_cast<float>(c[3].y)}, col, {u0, 1}},
    };
    int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderGeometry(r_, t, v, 4, idx, 6);
}

void sdl_renderer::fill_rect(double x1, double y1, double x2, double y2, color c, double alpha) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, alpha8(alpha));
    SDL_FRect r{static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y2)),
                static_cast<float>(std::fabs(x2 - x1)), static_cast<float>(std::fabs(y2 - y1))};
    SDL_RenderFillRectF(r_, &r);
}

void sdl_renderer::draw_line(double x1, double y1, double x2, double y2, color c, double alpha) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, alpha8(alpha));
    SDL_RenderDrawLineF(r_, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                        static_cast<float>(y2));
}

software_screen::software_screen(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return;
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (sdl_) renderer_ = new sdl_renderer(sdl_);
}

software_screen::~software_screen() {
    delete renderer_;
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool software_screen::write_png(const std::string& path, std::string* error) const {
    if (!surface_) {
        if (error) *error = "no screen to write";
        return false;
    }
    // The screen is opaque; the alpha left by blending must not show through in viewers.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(surface_->w * surface_->h * 3));
    const auto* px = static_cast<const std::uint8_t*>(surface_->pixels);
    for (int y = 0; y < surface_->h; ++y)
        for (int x = 0; x < surface_->w; ++x)
            for (int k = 0; k < 3; ++k)
                rgb[static_cast<std::size_t>((y * surface_->w + x) * 3 + k)] =
                    px[y * surface_->pitch + x * 4 + k];
    if (!stbi_write_png(path.c_str(), surface_->w, surface_->h, 3, rgb.data(), surface_->w * 3)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace rf
