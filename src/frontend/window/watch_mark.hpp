// The mark over a watched replay: that it is one, its speed or its pause, drawn by the front end
// over the game's own picture in the game's HUD font.
#pragma once

#include "platform/renderer.hpp"

namespace rf {

class game;
class replay_watch;

// Passes the game's frame on to `inner` and adds the mark at its end, inside the same frame, so
// that a backend that draws only what changed redraws the mark with the rest.
class watch_mark_renderer final : public renderer {
  public:
    watch_mark_renderer(renderer& inner, game& g, const replay_watch& watch)
        : inner_(inner), g_(g), watch_(watch) {}

    void begin_frame(color clear) override { inner_.begin_frame(clear); }
    void draw_sprite(const sprite& s, int frame, double x, double y, double xscale, double yscale,
                     double angle, color tint, double alpha) override {
        inner_.draw_sprite(s, frame, x, y, xscale, yscale, angle, tint, alpha);
    }
    void draw_sprite_quad(const sprite& s, int frame, const point corners[4], color tint,
                          double alpha) override {
        inner_.draw_sprite_quad(s, frame, corners, tint, alpha);
    }
    void fill_rect(double x1, double y1, double x2, double y2, color c, double alpha) override {
        inner_.fill_rect(x1, y1, x2, y2, c, alpha);
    }
    void draw_line(double x1, double y1, double x2, double y2, color c, double alpha) override {
        inner_.draw_line(x1, y1, x2, y2, c, alpha);
    }
    void end_frame() override;

  private:
    renderer& inner_;
    game& g_;
    const replay_watch& watch_;
};

} // namespace rf
