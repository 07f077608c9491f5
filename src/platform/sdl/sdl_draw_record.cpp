// The software frame's draw recording: draws kept with their areas, drawn where it changed.
#include "platform/sdl/sdl_renderer.hpp"

#include "platform/num.hpp"
#include "platform/trig.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rf {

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
    void add(double v) { add(num::bits(v)); }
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
    keys_.clear();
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
        keys_.push_back({k.h, c.area});
    }
    // The same keys over the same areas, in the same order, make the same picture as the frame
    // before, which the screen still holds: nothing to sum, draw or show. A still screen (a
    // panel over a paused round, the title between its animations) shows many such frames.
    const bool same = keys_ == last_keys_ && !damage_.invalidated() &&
                      damage_.covers_size(screen_->w, screen_->h);
    keys_.swap(last_keys_);
    if (same) {
        redrawn_.clear();
        return;
    }
    // A tile under an opaque draw shows nothing of what was drawn there before it: the jetpack
    // flame flickering behind a panel does not make the panel's tiles drawn again.
    damage_.begin(screen_->w, screen_->h);
    for (std::size_t i = 0; i < calls_.size(); ++i)
        damage_.add(last_keys_[i].key, last_keys_[i].area, cover_of(calls_[i]));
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

pixel_rect sdl_renderer::cover_of(const draw_call& c) {
    // A rectangle of fractional corners surely fills the pixels a pixel inside its edges.
    auto inside = [](double x0, double y0, double x1, double y1) {
        auto lo = [](double v) {
            return static_cast<int>(std::clamp(std::ceil(v), -1e6, 1e6)) + 1;
        };
        auto hi = [](double v) {
            return static_cast<int>(std::clamp(std::floor(v), -1e6, 1e6)) - 1;
        };
        return pixel_rect{lo(std::min(x0, x1)), lo(std::min(y0, y1)), hi(std::max(x0, x1)),
                          hi(std::max(y0, y1))};
    };
    auto solid = [&] { return alpha8(c.alpha) == 255 && prepare(*c.s, c.frame, 0).runs.solid; };
    switch (c.how) {
    case draw_call::kind::clear:
        return c.area;
    case draw_call::kind::fill:
        if (alpha8(c.alpha) != 255) return {};
        return intersect(c.area, inside(c.v[0], c.v[1], c.v[2], c.v[3]));
    case draw_call::kind::direct:
    case draw_call::kind::scaled:
        // Both write every pixel of their rectangle (c.area, cut to the screen) from the frame.
        return solid() ? c.area : pixel_rect{};
    case draw_call::kind::quad: // an upright one is recorded as a scaled draw
    case draw_call::kind::turned:
    case draw_call::kind::line:
        break;
    }
    return {};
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
    // A place or size that is not a number, or lies farther out than any screen reaches, shows
    // nowhere (and would not convert to pixels).
    if (!std::isfinite(angle) || !(std::fabs(x) < 1e7 && std::fabs(y) < 1e7) ||
        !(std::fabs(xscale) < 1e4 && std::fabs(yscale) < 1e4))
        return;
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
        if (c.flip == 0 && record_scaled(c, dx, dy, w, h)) return;
    }
    c.how = draw_call::kind::turned;
    c.v[0] = x;
    c.v[1] = y;
    c.v[2] = xscale;
    c.v[3] = yscale;
    c.v[4] = angle;
    // The rectangle turned about the origin.
    const double cs = trig::cos_degrees(angle), sn = trig::sin_degrees(angle);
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
    // An upright quad is, to SDL's software renderer, a copy of the frame's rectangle of the strip
    // to the corners' rectangle (as floats): the scaled draw written here, which is cut and
    // covers as the sprites' draws do. Corners in order: top left, top right, bottom right,
    // bottom left.
    if (c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x &&
        c[0].x < c[1].x && c[0].y < c[3].y) {
        const int n = std::max(1, s.frame_count()), strip = s.width * n;
        // The frame's columns in the strip as SDL takes them from the texture coordinates.
        const int sx = static_cast<int>(static_cast<float>(frame) / n * strip);
        const int sw = static_cast<int>(static_cast<float>(frame + 1) / n * strip - sx);
        const float fx = static_cast<float>(c[0].x), fy = static_cast<float>(c[0].y);
        const float fw = static_cast<float>(c[1].x) - fx, fh = static_cast<float>(c[3].y) - fy;
        const int dx = static_cast<int>(fx), dy = static_cast<int>(fy);
        const int dw = static_cast<int>(fw), dh = static_cast<int>(fh);
        if (sx == frame * s.width && sw == s.width && fx >= 0 && fy >= 0 &&
            record_scaled(d, dx, dy, dw, dh))
            return;
    }
    record(d);
}
bool sdl_renderer::record_scaled(draw_call& c, int dx, int dy, int w, int h) {
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535 || dx < 0 || dy < 0 || dx + w > screen_->w ||
        dy + h > screen_->h)
        return false;
    c.how = draw_call::kind::scaled;
    c.dx = dx;
    c.dy = dy;
    c.dw = w;
    c.dh = h;
    c.area = {dx, dy, dx + w, dy + h};
    record(c);
    return true;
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
void sdl_renderer::draw_line(double x1, double y1, double x2, double y2, color c, double alpha) {
    if (screen_)
        record_span(draw_call::kind::line, x1, y1, x2, y2, c, alpha, 2);
    else
        sdl_line(x1, y1, x2, y2, c, alpha);
}

} // namespace rf
