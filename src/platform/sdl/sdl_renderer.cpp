// Sprites become one texture each (frames side by side); drawing maps onto SDL's renderer.
#include "platform/sdl/sdl_renderer.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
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
                               Uint8 alpha, const pixel_rect& clip) {
    // SDL truncates the rectangle to whole pixels, then clips it to the screen.
    int dx = static_cast<int>(fx), dy = static_cast<int>(fy);
    int cx0 = std::max(0, clip.x0 - dx), cx1 = std::min(s.width, clip.x1 - dx);
    int cy0 = std::max(0, clip.y0 - dy), cy1 = std::min(s.height, clip.y1 - dy);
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
                               color tint, Uint8 alpha, const pixel_rect& clip) {
    const pixel_rect r = intersect({dx, dy, dx + dw, dy + dh}, clip);
    if (r.empty()) return;
    sync();
    // SDL's nearest-pixel stepping in 16.16 fixed point, from the middle of the first pixel,
    // and its general blend for every pixel: a scaled copy never takes the faster blitters.
    std::uint32_t incx =
        (static_cast<std::uint32_t>(s.width) << 16) / static_cast<std::uint32_t>(dw);
    std::uint32_t incy =
        (static_cast<std::uint32_t>(s.height) << 16) / static_cast<std::uint32_t>(dh);
    const std::uint32_t* src = s.frames[frame].data();
    const std::uint32_t startx = incx / 2 + static_cast<std::uint32_t>(r.x0 - dx) * incx;
    std::uint32_t posy = incy / 2 + static_cast<std::uint32_t>(r.y0 - dy) * incy;
    for (int y = r.y0; y < r.y1; ++y, posy += incy) {
        const std::uint32_t* srow = src + static_cast<std::size_t>(posy >> 16) * s.width;
        auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(screen_->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * screen_->pitch);
        std::uint32_t posx = startx;
        for (int x = r.x0; x < r.x1; ++x, posx += incx) {
            std::uint32_t p = srow[posx >> 16];
            if (p >> 24) d[x] = blend_modulated(p, d[x], tint, alpha);
        }
    }
}

void sdl_renderer::blit_turned(const sprite& s, int frame, double x, double y, double xscale,
                               double yscale, double angle, color tint, Uint8 alpha,
                               const pixel_rect& clip) {
    sync();
    // A screen pixel's middle, taken from the origin, turned back and unscaled, lands on the
    // sprite pixel it shows; along a row that point moves by a constant step.
    const double rad = angle * std::numbers::pi / 180, cs = std::cos(rad), sn = std::sin(rad);
    const double ux = cs / xscale, uy = sn / yscale;  // per screen pixel to the right
    const double vx = -sn / xscale, vy = cs / yscale; // per screen pixel down
    const std::uint32_t* src = s.frames[frame].data();
    const double w = s.width, h = s.height;
    samples_.resize(static_cast<std::size_t>(screen_->w));
    for (int py = clip.y0; py < clip.y1; ++py) {
        const double ry = py + 0.5 - y, rx = clip.x0 + 0.5 - x;
        double sx = s.origin_x + rx * ux + ry * vx, sy = s.origin_y + rx * uy + ry * vy;
        auto* d =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(screen_->pixels) +
                                             static_cast<std::ptrdiff_t>(py) * screen_->pitch);
        // The row's samples first (a pixel outside the sprite is wholly transparent, which
        // every blend leaves as it was), then blended four at a time where the sprite lies.
        int first = clip.x1, last = clip.x0;
        for (int px = clip.x0; px < clip.x1; ++px, sx += ux, sy += uy) {
            std::uint32_t p = 0;
            if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
                p = src[static_cast<std::size_t>(sy) * s.width + static_cast<std::size_t>(sx)];
                first = std::min(first, px);
                last = px + 1;
            }
            samples_[static_cast<std::size_t>(px)] = p;
        }
        if (first >= last) continue;
        const std::uint32_t* p = samples_.data() + first;
        std::uint32_t* row = d + first;
        const int n = last - first;
        for (int i = blend_modulated_4(row, p, n, tint, alpha); i < n; ++i)
            if (p[i] >> 24) row[i] = blend_modulated(p[i], row[i], tint, alpha);
    }
}

// The drawing of a software frame.
//
// The draws are kept, each with the area it may change, and drawn at the frame's end into the
// parts of the screen that differ from the last frame (damage_grid). Every draw is made in
// order over all those parts before the next one starts, so each pixel sees the same draws in
// the same order as a frame drawn whole: the picture is the same to the byte. The draws written
// here and the filled rectangles are cut to each part; SDL's quads and lines cannot be cut
// exactly, so their whole area is redrawn with them.

void sdl_renderer::begin_frame(color c) {
    if (screen_) {
        calls_.clear();
        draw_call clear;
        clear.how = draw_call::kind::clear;
        clear.tint = c;
        clear.area = {0, 0, screen_->w, screen_->h};
        calls_.push_back(clear);
        return;
    }
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, 255);
    SDL_RenderClear(r_);
    queued_ = true;
}

void sdl_renderer::end_frame() {
    if (screen_) draw_frame();
}

void sdl_renderer::record(draw_call c) {
    c.area = intersect(c.area, {0, 0, screen_->w, screen_->h});
    if (!c.area.empty()) calls_.push_back(c);
}

namespace {

// What a draw shows, folded into one word for the damage grid.
struct key_builder {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void add(std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull + (h >> 29); }
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    void add(const void* p) {
        add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)));
    }
};

// The pixels a rectangle of fractional corners can reach, with a pixel to spare for rounding.
pixel_rect reach(double x0, double y0, double x1, double y1, int spare) {
    auto lo = [&](double v) {
        return static_cast<int>(std::clamp(std::floor(v), -1e6, 1e6)) - spare;
    };
    auto hi = [&](double v) {
        return static_cast<int>(std::clamp(std::ceil(v), -1e6, 1e6)) + spare;
    };
    return {lo(std::min(x0, x1)), lo(std::min(y0, y1)), hi(std::max(x0, x1)), hi(std::max(y0, y1))};
}

} // namespace

void sdl_renderer::draw_frame() {
    damage_.begin(screen_->w, screen_->h);
    for (const draw_call& c : calls_) {
        key_builder k;
        k.add(static_cast<std::uint64_t>(c.how) | static_cast<std::uint64_t>(c.flip) << 8 |
              static_cast<std::uint64_t>(c.frame) << 16);
        k.add(c.s);
        k.add(static_cast<std::uint64_t>(c.tint.r | c.tint.g << 8 | c.tint.b << 16));
        k.add(c.alpha);
        switch (c.how) {
        case draw_call::kind::clear:
            break;
        case draw_call::kind::direct: // only the whole pixels it lands on matter
            k.add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(static_cast<int>(c.fx))) |
                  static_cast<std::uint64_t>(static_cast<std::uint32_t>(static_cast<int>(c.fy)))
                      << 32);
            break;
        case draw_call::kind::scaled:
            k.add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.dx)) |
                  static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.dy)) << 32);
            k.add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.dw)) |
                  static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.dh)) << 32);
            break;
        case draw_call::kind::turned:
        case draw_call::kind::fill:
        case draw_call::kind::quad:
        case draw_call::kind::line:
            for (double v : c.v)
                k.add(v);
            break;
        }
        damage_.add(k.h, c.area);
    }
    damage_.finish();
    // A quad or line touching a redrawn part makes its whole area redrawn, which may reach more
    // of them.
    for (bool grew = true; grew;) {
        grew = false;
        for (const draw_call& c : calls_)
            if (c.uncut() && damage_.touches(c.area) && !damage_.covers(c.area)) {
                damage_.damage(c.area);
                grew = true;
            }
    }
    redrawn_ = damage_.rects();
    for (const draw_call& c : calls_) {
        if (c.uncut()) {
            if (damage_.touches(c.area)) draw_by_sdl(c);
            continue;
        }
        if (!damage_.touches(c.area)) continue;
        for (const pixel_rect& part : redrawn_) {
            const pixel_rect clip = intersect(part, c.area);
            if (!clip.empty()) draw_clipped(c, clip);
        }
    }
    sync();
}

void sdl_renderer::draw_clipped(const draw_call& c, const pixel_rect& clip) {
    switch (c.how) {
    case draw_call::kind::clear: {
        sync();
        SDL_Rect r{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
        SDL_FillRect(screen_, &r, SDL_MapRGBA(screen_->format, c.tint.r, c.tint.g, c.tint.b, 255));
        break;
    }
    case draw_call::kind::direct:
        blit_direct(*c.s, c.frame, c.flip, c.fx, c.fy, c.tint, alpha8(c.alpha), clip);
        break;
    case draw_call::kind::scaled:
        blit_scaled(*c.s, c.frame, c.dx, c.dy, c.dw, c.dh, c.tint, alpha8(c.alpha), clip);
        break;
    case draw_call::kind::turned:
        blit_turned(*c.s, c.frame, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.tint, alpha8(c.alpha),
                    clip);
        break;
    case draw_call::kind::fill: {
        const SDL_Rect r{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
        SDL_RenderSetClipRect(r_, &r);
        sdl_fill(c.v[0], c.v[1], c.v[2], c.v[3], c.tint, c.alpha);
        SDL_RenderSetClipRect(r_, nullptr);
        break;
    }
    case draw_call::kind::quad:
    case draw_call::kind::line:
        break;
    }
}

void sdl_renderer::draw_by_sdl(const draw_call& c) {
    if (c.how == draw_call::kind::quad) {
        const point corners[4] = {
            {c.v[0], c.v[1]}, {c.v[2], c.v[3]}, {c.v[4], c.v[5]}, {c.v[6], c.v[7]}};
        sdl_quad(*c.s, c.frame, corners, c.tint, c.alpha);
    } else {
        sdl_line(c.v[0], c.v[1], c.v[2], c.v[3], c.tint, c.alpha);
    }
}

void sdl_renderer::draw_sprite(const sprite& s, int frame, double x, double y, double xscale,
                               double yscale, double angle, color tint, double alpha) {
    if (xscale == 0 || yscale == 0) return;
    // A place or size that is not a number shows nowhere (and would not convert to pixels).
    if (!std::isfinite(x + y + xscale + yscale + angle)) return;
    if (!screen_) {
        sdl_sprite(s, frame, x, y, xscale, yscale, angle, tint, alpha);
        return;
    }
    const placement at = place(s, x, y, xscale, yscale);
    const SDL_FRect& dst = at.dst;
    draw_call c;
    c.s = &s;
    c.frame = frame;
    c.flip = at.flip;
    c.tint = tint;
    c.alpha = alpha;
    if (angle == 0 && s.width <= 32767) {
        // SDL truncates the rectangle to whole pixels: a scale that leaves the size as it was
        // is a plain copy to it.
        int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
        int dx = static_cast<int>(dst.x), dy = static_cast<int>(dst.y);
        if (w == s.width && h == s.height) {
            c.how = draw_call::kind::direct;
            c.fx = dst.x;
            c.fy = dst.y;
            c.area = {dx, dy, dx + w, dy + h};
            record(c);
            return;
        }
        if (c.flip == 0 && w > 0 && h > 0 && w <= 65535 && h <= 65535 && dx >= 0 && dy >= 0 &&
            dx + w <= screen_->w && dy + h <= screen_->h) {
            c.how = draw_call::kind::scaled;
            c.dx = dx;
            c.dy = dy;
            c.dw = w;
            c.dh = h;
            c.area = {dx, dy, dx + w, dy + h};
            record(c);
            return;
        }
    }
    c.how = draw_call::kind::turned;
    c.v[0] = x;
    c.v[1] = y;
    c.v[2] = xscale;
    c.v[3] = yscale;
    c.v[4] = angle;
    // The rectangle turned about the origin.
    const double rad = angle * std::numbers::pi / 180, cs = std::cos(rad), sn = std::sin(rad);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int corner = 0; corner < 4; ++corner) {
        double px = dst.x + ((corner & 1) ? dst.w : 0) - x,
               py = dst.y + ((corner & 2) ? dst.h : 0) - y;
        double rx = x + px * cs + py * sn, ry = y - px * sn + py * cs;
        x0 = std::min(x0, rx);
        y0 = std::min(y0, ry);
        x1 = std::max(x1, rx);
        y1 = std::max(y1, ry);
    }
    c.area = reach(x0, y0, x1, y1, 1);
    record(c);
}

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
    SDL_FPoint centre{static_cast<float>(at.ox), static_cast<float>(at.oy)};
    SDL_RenderCopyExF(r_, t, &src, &at.dst, -angle, &centre,
                      static_cast<SDL_RendererFlip>(at.flip));
}

void sdl_renderer::draw_sprite_quad(const sprite& s, int frame, const point c[4], color tint,
                                    double alpha) {
    if (!screen_) {
        sdl_quad(s, frame, c, tint, alpha);
        return;
    }
    draw_call d;
    d.how = draw_call::kind::quad;
    d.s = &s;
    d.frame = frame;
    d.tint = tint;
    d.alpha = alpha;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        d.v[2 * i] = c[i].x;
        d.v[2 * i + 1] = c[i].y;
        x0 = std::min(x0, c[i].x);
        y0 = std::min(y0, c[i].y);
        x1 = std::max(x1, c[i].x);
        y1 = std::max(y1, c[i].y);
    }
    d.area = reach(x0, y0, x1, y1, 1);
    record(d);
}

void sdl_renderer::sdl_quad(const sprite& s, int frame, const point c[4], color tint,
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

void sdl_renderer::record_span(draw_call::kind how, double x1, double y1, double x2, double y2,
                               color c, double alpha, int spare) {
    draw_call d;
    d.how = how;
    d.v[0] = x1;
    d.v[1] = y1;
    d.v[2] = x2;
    d.v[3] = y2;
    d.tint = c;
    d.alpha = alpha;
    d.area = reach(x1, y1, x2, y2, spare);
    record(d);
}

void sdl_renderer::fill_rect(double x1, double y1, double x2, double y2, color c, double alpha) {
    if (screen_)
        record_span(draw_call::kind::fill, x1, y1, x2, y2, c, alpha, 1);
    else
        sdl_fill(x1, y1, x2, y2, c, alpha);
}

void sdl_renderer::sdl_fill(double x1, double y1, double x2, double y2, color c, double alpha) {
    queued_ = true;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, alpha8(alpha));
    SDL_FRect r{static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y2)),
                static_cast<float>(std::fabs(x2 - x1)), static_cast<float>(std::fabs(y2 - y1))};
    SDL_RenderFillRectF(r_, &r);
}

void sdl_renderer::draw_line(double x1, double y1, double x2, double y2, color c, double alpha) {
    if (screen_)
        record_span(draw_call::kind::line, x1, y1, x2, y2, c, alpha, 2);
    else
        sdl_line(x1, y1, x2, y2, c, alpha);
}

void sdl_renderer::sdl_line(double x1, double y1, double x2, double y2, color c, double alpha) {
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
