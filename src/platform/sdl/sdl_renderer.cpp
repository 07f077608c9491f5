// The GPU path: sprites as one texture each (frames side by side), drawn by SDL's renderer.
#include "platform/sdl/sdl_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rf {

// Turns sprites, quads, filled rectangles and lines into SDL renderer calls, both for immediate
// drawing and for the parts of a recorded frame left to SDL. The sprite and quad paths fetch their
// texture from texture_for, which builds it at first use and keeps it in cache_ until this
// destructor. The SDL_Renderer is not owned and must still exist then. Each drawing function sets
// queued_, and sync must run before anything writes the surface's pixels directly.
sdl_renderer::~sdl_renderer() {
    for (auto& [s, t] : cache_)
        SDL_DestroyTexture(t);
}

// The cache is keyed by the sprite's address, so a sprite must stay in place with its pixels
// unchanged. A failed creation is stored as null: it is not retried, and callers skip the draw.
SDL_Texture* sdl_renderer::texture_for(const sprite& s) {
    auto it = cache_.find(&s);
    if (it != cache_.end()) return it->second;
    int n = s.frame_count();
    // SDL refuses a texture of zero size, hence the minimum of 1 each way.
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       std::max(1, s.width * n), std::max(1, s.height));
    if (t) {
        std::vector<std::uint32_t> strip(static_cast<std::size_t>(s.width * n * s.height));
        // A strip row holds one row of every frame: with width 16 and 3 frames, pixel (2, 1) of
        // frame 1 goes to 1 * 48 + 16 + 2 = 66.
        for (int f = 0; f < n; ++f)
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    strip[static_cast<std::size_t>(y * s.width * n + f * s.width + x)] =
                        s.frames[f][static_cast<std::size_t>(y * s.width + x)];
        SDL_UpdateTexture(t, nullptr, strip.data(), s.width * n * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    cache_[&s] = t;
    return t;
}

void sdl_renderer::sync() {
    if (!queued_) return;
    SDL_RenderFlush(r_);
    queued_ = false;
}

// Rounds to nearest, so 0.5 gives 128; values outside 0 to 1 are clamped.
Uint8 sdl_renderer::alpha8(double a) {
    if (a >= 1) return 255;
    return static_cast<Uint8>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
}

// Mirroring measures the origin from the opposite edge: width 16, origin_x 4 and xscale -2 give ox
// = 24, so x = 100 puts the left edge at 76.
sdl_renderer::placement sdl_renderer::place(const sprite& s, double x, double y, double xscale,
                                            double yscale) {
    const double ax = std::fabs(xscale), ay = std::fabs(yscale);
    // The origin stays at (x, y) whatever the mirroring.
    const double ox = xscale < 0 ? (s.width - s.origin_x) * ax : s.origin_x * ax;
    const double oy = yscale < 0 ? (s.height - s.origin_y) * ay : s.origin_y * ay;
    return {{static_cast<float>(x - ox), static_cast<float>(y - oy),
             static_cast<float>(s.width * ax), static_cast<float>(s.height * ay)},
            ox,
            oy,
            (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0)};
}

void sdl_renderer::sdl_sprite(const sprite& s, int frame, double x, double y, double xscale,
                              double yscale, double angle, color tint, double alpha) {
    const placement at = place(s, x, y, xscale, yscale);
    SDL_Texture* t = texture_for(s);
    if (!t) return;
    queued_ = true;
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, alpha8(alpha));
    SDL_Rect src{frame * s.width, 0, s.width, s.height};
    if (angle == 0 && at.flip == 0) {
        SDL_RenderCopyF(r_, t, &src, &at.dst);
        return;
    }
    // SDL takes the pivot relative to the destination rectangle and turns clockwise, so the angle
    // is negated.
    SDL_FPoint centre{static_cast<float>(at.ox), static_cast<float>(at.oy)};
    SDL_RenderCopyExF(r_, t, &src, &at.dst, -angle, &centre,
                      static_cast<SDL_RendererFlip>(at.flip));
}

void sdl_renderer::sdl_quad(const sprite& s, int frame, const point c[4], color tint,
                            double alpha) {
    SDL_Texture* t = texture_for(s);
    if (!t) return;
    queued_ = true;
    int n = std::max(1, s.frame_count());
    // Frame 1 of 4 spans 0.25 to 0.5 of the strip.
    float u0 = static_cast<float>(frame) / n, u1 = static_cast<float>(frame + 1) / n;
    SDL_Color col{tint.r, tint.g, tint.b, alpha8(alpha)};
    SDL_Vertex v[4] = {
        {{static_cast<float>(c[0].x), static_cast<float>(c[0].y)}, col, {u0, 0}},
        {{static_cast<float>(c[1].x), static_cast<float>(c[1].y)}, col, {u1, 0}},
        {{static_cast<float>(c[2].x), static_cast<float>(c[2].y)}, col, {u1, 1}},
        {{static_cast<float>(c[3].x), static_cast<float>(c[3].y)}, col, {u0, 1}},
    };
    int idx[6] = {0, 1, 2, 0, 2, 3};
    // Tint and opacity are in the vertex colours, so modulation left by sdl_sprite is reset.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderGeometry(r_, t, v, 4, idx, 6);
}
void sdl_renderer::sdl_fill(double x1, double y1, double x2, double y2, color c, double alpha) {
    queued_ = true;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, alpha8(alpha));
    // Corners may come in either order: (10, 5) and (4, 9) give origin (4, 5), size 6 by 4.
    SDL_FRect r{static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y2)),
                static_cast<float>(std::fabs(x2 - x1)), static_cast<float>(std::fabs(y2 - y1))};
    SDL_RenderFillRectF(r_, &r);
}
void sdl_renderer::sdl_line(double x1, double y1, double x2, double y2, color c, double alpha) {
    queued_ = true;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, alpha8(alpha));
    SDL_RenderDrawLineF(r_, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                        static_cast<float>(y2));
}

} // namespace rf
