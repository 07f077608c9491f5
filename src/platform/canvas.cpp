// Room-unit drawing over a renderer.
#include "platform/canvas.hpp"

#include <cmath>

namespace rf {

// Turns draws given in room units into renderer calls by subtracting the camera's top-left corner
// from each position. Sprite draws first wrap their frame index into the sprite's range. A draw
// with alpha at or below 0 is dropped, and alpha above 1 is passed on as 1. Text is laid out here
// as one atlas sprite per character, using the font, colour and alignment last set on the canvas.
static int wrap_frame(const rf::sprite* s, double frame) {
    int n = s->frame_count();
    if (n <= 0 || !std::isfinite(frame)) return 0;
    // As a real: a frame index of any size wraps (every index below 2^53 exactly as in whole
    // numbers).
    double f = std::fmod(std::floor(frame), n);
    // fmod keeps the sign of the frame, so with 4 frames -0.5 floors to -1 and becomes 3, the last
    // frame.
    if (f < 0) f += n;
    return static_cast<int>(f);
}

void canvas::sprite(const rf::sprite* s, double frame, double x, double y, double xscale,
                    double yscale, double angle, color tint, double alpha) {
    if (!s || s->frame_count() == 0 || alpha <= 0) return;
    r_->draw_sprite(*s, wrap_frame(s, frame), x - cam_->x, y - cam_->y, xscale, yscale, angle, tint,
                    alpha > 1 ? 1 : alpha);
}

void canvas::sprite_quad(const rf::sprite* s, double frame, point tl, point tr, point br, point bl,
                         color tint, double alpha) {
    if (!s || s->frame_count() == 0 || alpha <= 0) return;
    point c[4] = {{tl.x - cam_->x, tl.y - cam_->y},
                  {tr.x - cam_->x, tr.y - cam_->y},
                  {br.x - cam_->x, br.y - cam_->y},
                  {bl.x - cam_->x, bl.y - cam_->y}};
    r_->draw_sprite_quad(*s, wrap_frame(s, frame), c, tint, alpha > 1 ? 1 : alpha);
}

void canvas::rect(double x1, double y1, double x2, double y2, color c, double alpha) {
    if (alpha <= 0) return;
    r_->fill_rect(x1 - cam_->x, y1 - cam_->y, x2 - cam_->x, y2 - cam_->y, c, alpha > 1 ? 1 : alpha);
}

void canvas::line(double x1, double y1, double x2, double y2, color c, double alpha) {
    if (alpha <= 0) return;
    r_->draw_line(x1 - cam_->x, y1 - cam_->y, x2 - cam_->x, y2 - cam_->y, c, alpha > 1 ? 1 : alpha);
}

// Width before any scaling; 0 while no font is set.
double canvas::text_width(std::string_view s) const {
    return current_font ? current_font->text_width(s) : 0;
}

void canvas::text(double x, double y, std::string_view s, double xscale, double yscale,
                  double alpha) {
    const font* f = current_font;
    if (!f || alpha <= 0) return;
    // Texts are laid out line by line; each line is aligned on its own.
    double line_h = f->height + 2;
    int lines = 1;
    for (char c : s)
        if (c == '\n') ++lines;
    // The 2 units between lines do not follow the last one: three lines of height 10 take 3 * 12 -
    // 2 = 34, so valign::middle starts at -17.
    double total_h = lines * line_h - 2;
    double top = v == valign::top ? 0 : v == valign::middle ? -total_h / 2 : -total_h;
    std::size_t start = 0;
    int li = 0;
    // `<=` gives an empty text or one ending in a newline its last, empty line, matching the count
    // above; start passes the size only after that line.
    while (start <= s.size()) {
        std::size_t nl = s.find('\n', start);
        if (nl == std::string_view::npos) nl = s.size();
        std::string_view ln = s.substr(start, nl - start);
        double w = f->text_width(ln);
        double left = h == halign::left ? 0 : h == halign::center ? -w / 2 : -w;
        // Whole pixels at scale 1 keep the pixel font crisp.
        double ox = left, oy = top + li * line_h;
        if (xscale == 1 && yscale == 1) {
            ox = std::floor(x + ox) - x;
            oy = std::floor(y + oy) - y;
        }
        double pen = 0;
        for (char c : ln) {
            int g = f->glyph_index(c);
            // Offset and pen are both unscaled and are multiplied together here, so the anchor (x,
            // y) stays put at any scale.
            double gx = x + (ox + pen) * xscale;
            double gy = y + oy * yscale;
            r_->draw_sprite(f->atlas, g, gx - cam_->x, gy - cam_->y, xscale, yscale, 0, draw_color,
                            alpha > 1 ? 1 : alpha);
            pen += f->widths[static_cast<std::size_t>(g)] + f->spacing;
        }
        start = nl + 1;
        ++li;
    }
}

} // namespace rf
