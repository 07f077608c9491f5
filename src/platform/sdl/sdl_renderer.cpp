// Sprites become one texture each (frames side by side); drawing maps onto SDL's renderer.
#include "platform/sdl/sdl_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
                        s.frames[f][static_cast<std::size_t>(y * s.width + x)];
        SDL_UpdateTexture(t, nullptr, strip.data(), s.width * n * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    cache_[&s] = t;
    return t;
}

sdl_renderer::frame_view sdl_renderer::prepare(const sprite& s, int frame, int flip) {
    if (flip == 0 && !s.runs.empty())
        return {s.frames[frame].data(), s.runs.frame(frame, s.height)};
    prepared& p = prepared_[&s][static_cast<std::size_t>(flip)];
    const std::size_t size = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
    if (p.runs.solid.size() != static_cast<std::size_t>(s.frame_count())) {
        if (flip) {
            p.mirrored.resize(size * static_cast<std::size_t>(s.frame_count()));
            for (int f = 0; f < s.frame_count(); ++f) {
                const std::uint32_t* px = s.frames[f].data();
                std::uint32_t* m = p.mirrored.data() + static_cast<std::size_t>(f) * size;
                for (int y = 0; y < s.height; ++y)
                    for (int x = 0; x < s.width; ++x)
                        m[static_cast<std::size_t>(y * s.width + x)] = px[static_cast<std::size_t>(
                            ((flip & 2) ? s.height - 1 - y : y) * s.width +
                            ((flip & 1) ? s.width - 1 - x : x))];
            }
        }
        for (int f = 0; f < s.frame_count(); ++f)
            append_runs(flip ? p.mirrored.data() + static_cast<std::size_t>(f) * size
                             : s.frames[f].data(),
                        s.width, s.height, p.runs);
    }
    const std::uint32_t* px =
        flip ? p.mirrored.data() + static_cast<std::size_t>(frame) * size : s.frames[frame].data();
    return {px, p.runs.view().frame(frame, s.height)};
}

void sdl_renderer::sync() {
    if (!queued_) return;
    SDL_RenderFlush(r_);
    queued_ = false;
}

void sdl_renderer::end_frame() {
    if (screen_) sync();
}

void sdl_renderer::begin_frame(color c) {
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, 255);
    SDL_RenderClear(r_);
    queued_ = true;
}

// SDL's blend of an unmodulated RGBA32 pixel onto RGBA32 (its MMX blitter): each channel
// weighted by alpha and by 255 - alpha, each product shifted down on its own.
static inline std::uint32_t blend_plain(std::uint32_t s, std::uint32_t d) {
    std::uint32_t a = s >> 24, na = a ^ 0xFF;
    std::uint32_t r = ((s & 0xFF) * a >> 8) + ((d & 0xFF) * na >> 8);
    std::uint32_t g = ((s >> 8 & 0xFF) * a >> 8) + ((d >> 8 & 0xFF) * na >> 8);
    std::uint32_t b = ((s >> 16 & 0xFF) * a >> 8) + ((d >> 16 & 0xFF) * na >> 8);
    std::uint32_t al = (a * 255 >> 8) + ((d >> 24) * na >> 8);
    return r | g << 8 | b << 16 | al << 24;
}

// SDL's blend of a mirrored frame of a strip, which it copies out with red and blue swapped
// first: red and blue are blended together in one word, green in another.
static inline std::uint32_t blend_swapped(std::uint32_t s, std::uint32_t d) {
    std::uint32_t a = s >> 24, da = d >> 24;
    std::uint32_t s1 = s & 0xFF00FF, d1 = d & 0xFF00FF;
    d1 = (d1 + ((s1 - d1) * a >> 8)) & 0xFF00FF;
    std::uint32_t sg = s & 0xFF00, dg = d & 0xFF00;
    dg = (dg + ((sg - dg) * a >> 8)) & 0xFF00;
    da = a + (da * (a ^ 0xFF) >> 8);
    return d1 | dg | da << 24;
}

// SDL's general blitter, which it uses as soon as a colour or alpha modulation is set.
static inline std::uint32_t blend_modulated(std::uint32_t s, std::uint32_t d, color tint,
                                            std::uint32_t ma) {
    std::uint32_t sr = (s & 0xFF) * tint.r / 255, sg = (s >> 8 & 0xFF) * tint.g / 255,
                  sb = (s >> 16 & 0xFF) * tint.b / 255, sa = (s >> 24) * ma / 255;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    std::uint32_t na = 255 - sa;
    std::uint32_t r = sr + na * (d & 0xFF) / 255, g = sg + na * (d >> 8 & 0xFF) / 255,
                  b = sb + na * (d >> 16 & 0xFF) / 255, a = sa + na * (d >> 24) / 255;
    return r | g << 8 | b << 16 | a << 24;
}

// The blends above four pixels at a time, with the same products and shifts; the rest of a run
// goes one by one.
#if defined(__SSE2__)
static inline __m128i div255(__m128i x) { // exact for every product of two bytes
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

static inline __m128i alpha_lanes(__m128i px16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF);
}

// Runs `blend_half(source, destination)` over two pixels widened to 16-bit lanes, four pixels
// at a time; returns how many pixels it did.
template <class BlendHalf>
static inline int blend_4(std::uint32_t* d, const std::uint32_t* p, int n, BlendHalf blend_half) {
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i lo = blend_half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(t, zero));
        __m128i hi = blend_half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(t, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
    return i;
}

// Only for pixels neither wholly transparent nor opaque.
static int blend_plain_4(std::uint32_t* d, const std::uint32_t* p, int n) {
    const __m128i ff = _mm_set1_epi16(0xFF);
    const __m128i alpha_ff = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    return blend_4(d, p, n, [&](__m128i s16, __m128i d16) {
        __m128i a = alpha_lanes(s16);
        __m128i sw = _mm_or_si128(a, alpha_ff), dw = _mm_xor_si128(a, ff);
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, sw), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(d16, dw), 8));
    });
}

static int blend_modulated_4(std::uint32_t* d, const std::uint32_t* p, int n, color tint,
                             std::uint32_t ma) {
    const __m128i ff = _mm_set1_epi16(0xFF);
    const __m128i alpha_ff = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const __m128i mod = _mm_set_epi16(static_cast<short>(ma), tint.b, tint.g, tint.r,
                                      static_cast<short>(ma), tint.b, tint.g, tint.r);
    return blend_4(d, p, n, [&](__m128i s16, __m128i d16) {
        __m128i m = div255(_mm_mullo_epi16(s16, mod));
        __m128i a = alpha_lanes(m);
        m = div255(_mm_mullo_epi16(m, _mm_or_si128(a, alpha_ff)));
        return _mm_add_epi16(m, div255(_mm_mullo_epi16(d16, _mm_xor_si128(a, ff))));
    });
}
#else
static int blend_plain_4(std::uint32_t*, const std::uint32_t*, int) {
    return 0;
}
static int blend_modulated_4(std::uint32_t*, const std::uint32_t*, int, color, std::uint32_t) {
    return 0;
}
#endif

void sdl_renderer::blit_direct(const sprite& s, int frame, int flip, float fx, float fy, color tint,
                               Uint8 alpha) {
    // SDL truncates the rectangle to whole pixels, then clips it to the screen.
    int dx = static_cast<int>(fx), dy = static_cast<int>(fy);
    int cx0 = std::max(0, -dx), cx1 = std::min(s.width, screen_->w - dx);
    int cy0 = std::max(0, -dy), cy1 = std::min(s.height, screen_->h - dy);
    if (cx0 >= cx1 || cy0 >= cy1) return;
    sync();
    const frame_view view = prepare(s, frame, flip);
    const frame_runs& fr = view.runs;
    const std::uint32_t* src = view.pixels;
    bool plain = tint == white && alpha == 255;
    // A mirrored frame cut from a strip of several goes through a copy in another channel order.
    bool swapped = flip && s.frame_count() > 1;
    // Everything the loops read, in locals: the pixel writes could alias anything else.
    auto* base = static_cast<std::uint8_t*>(screen_->pixels);
    const std::ptrdiff_t pitch = screen_->pitch;
    const std::uint32_t* row_start = fr.row_start;
    const pixel_run* runs = fr.runs;
    const int width = s.width;
    if (fr.solid && plain) {
        for (int y = cy0; y < cy1; ++y)
            std::memcpy(reinterpret_cast<std::uint32_t*>(base + (dy + y) * pitch) + (dx + cx0),
                        src + static_cast<std::ptrdiff_t>(y) * width + cx0,
                        static_cast<std::size_t>(cx1 - cx0) * 4);
        return;
    }
    for (int y = cy0; y < cy1; ++y) {
        auto* drow = reinterpret_cast<std::uint32_t*>(base + (dy + y) * pitch);
        const std::uint32_t* srow = src + static_cast<std::ptrdiff_t>(y) * width;
        for (std::uint32_t k = row_start[y], end = row_start[y + 1]; k < end; ++k) {
            const pixel_run r = runs[k];
            int x0 = std::max<int>(r.x0, cx0), x1 = std::min<int>(r.x1, cx1);
            if (x0 >= x1) continue;
            std::uint32_t* d = drow + (dx + x0);
            const std::uint32_t* p = srow + x0;
            int n = x1 - x0;
            if (!plain)
                for (int i = blend_modulated_4(d, p, n, tint, alpha); i < n; ++i)
                    d[i] = blend_modulated(p[i], d[i], tint, alpha);
            else if (r.opaque && n > 4)
                std::memcpy(d, p, static_cast<std::size_t>(n) * 4);
            else if (r.opaque)
                for (int i = 0; i < n; ++i)
                    d[i] = p[i];
            else if (swapped)
                for (int i = 0; i < n; ++i)
                    d[i] = blend_swapped(p[i], d[i]);
            else
                for (int i = blend_plain_4(d, p, n); i < n; ++i)
                    d[i] = blend_plain(p[i], d[i]);
        }
    }
}

static Uint8 alpha8(double a) {
    if (a >= 1) return 255;
    return static_cast<Uint8>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
}

void sdl_renderer::blit_scaled(const sprite& s, int frame, int dx, int dy, int dw, int dh,
                               color tint, Uint8 alpha) {
    sync();
    // SDL's nearest-pixel stepping in 16.16 fixed point, from the middle of the first pixel,
    // and its general blend for every pixel: a scaled copy never takes the faster blitters.
    std::uint32_t incx =
        (static_cast<std::uint32_t>(s.width) << 16) / static_cast<std::uint32_t>(dw);
    std::uint32_t incy =
        (static_cast<std::uint32_t>(s.height) << 16) / static_cast<std::uint32_t>(dh);
    const std::uint32_t* src = s.frames[frame].data();
    std::uint32_t posy = incy / 2;
    for (int y = 0; y < dh; ++y, posy += incy) {
        const std::uint32_t* srow = src + static_cast<std::size_t>(posy >> 16) * s.width;
        auto* d =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(screen_->pixels) +
                                             static_cast<std::ptrdiff_t>(dy + y) * screen_->pitch) +
            dx;
        std::uint32_t posx = incx / 2;
        for (int x = 0; x < dw; ++x, posx += incx) {
            std::uint32_t p = srow[posx >> 16];
            if (p >> 24) d[x] = blend_modulated(p, d[x], tint, alpha);
        }
    }
}

void sdl_renderer::draw_sprite(const sprite& s, int frame, double x, double y, double xscale,
                               double yscale, double angle, color tint, double alpha) {
    if (xscale == 0 || yscale == 0) return;
    double ax = std::fabs(xscale), ay = std::fabs(yscale);
    // The origin stays at (x, y) whatever the mirroring.
    double ox = xscale < 0 ? (s.width - s.origin_x) * ax : s.origin_x * ax;
    double oy = yscale < 0 ? (s.height - s.origin_y) * ay : s.origin_y * ay;
    SDL_FRect dst{static_cast<float>(x - ox), static_cast<float>(y - oy),
                  static_cast<float>(s.width * ax), static_cast<float>(s.height * ay)};
    int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
    if (screen_ && angle == 0 && s.width <= 32767) {
        // SDL truncates the rectangle to whole pixels: a scale that leaves the size as it was
        // is a plain copy to it.
        int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
        if (w == s.width && h == s.height) {
            blit_direct(s, frame, flip, dst.x, dst.y, tint, alpha8(alpha));
            return;
        }
        int dx = static_cast<int>(dst.x), dy = static_cast<int>(dst.y);
        if (flip == 0 && w > 0 && h > 0 && w <= 65535 && h <= 65535 && dx >= 0 && dy >= 0 &&
            dx + w <= screen_->w && dy + h <= screen_->h) {
            blit_scaled(s, frame, dx, dy, w, h, tint, alpha8(alpha));
            return;
        }
    }
    SDL_Texture* t = texture_for(s);
    if (!t) return;
    queued_ = true;
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, alpha8(alpha));
    SDL_Rect src{frame * s.width, 0, s.width, s.height};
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
    queued_ = true;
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
    queued_ = true;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, alpha8(alpha));
    SDL_FRect r{static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y2)),
                static_cast<float>(std::fabs(x2 - x1)), static_cast<float>(std::fabs(y2 - y1))};
    SDL_RenderFillRectF(r_, &r);
}

void sdl_renderer::draw_line(double x1, double y1, double x2, double y2, color c, double alpha) {
    queued_ = true;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, alpha8(alpha));
    SDL_RenderDrawLineF(r_, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                        static_cast<float>(y2));
}

software_screen::software_screen(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return;
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (sdl_) renderer_ = new sdl_renderer(sdl_, surface_);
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
