// The software blitter: sprite frames written into the screen with SDL's own blend arithmetic.
#include "platform/sdl/sdl_renderer.hpp"
#include "platform/trig.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rf {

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
    const double cs = trig::cos_degrees(angle), sn = trig::sin_degrees(angle);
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

} // namespace rf
