// What the game asks of a drawing backend, in screen units of the logical screen.
#pragma once

#include "platform/color.hpp"
#include "platform/sprite.hpp"

namespace rf {

struct point {
    double x = 0, y = 0;
};

class renderer {
  public:
    virtual ~renderer() = default;
    virtual void begin_frame(color clear) = 0;
    // Frame `frame` of `s` with its origin at (x, y), scaled (negative mirrors), rotated by
    // `angle` degrees counterclockwise about the origin, tinted and faded.
    virtual void draw_sprite(const sprite& s, int frame, double x, double y, double xscale,
                             double yscale, double angle, color tint, double alpha) = 0;
    // Frame `frame` of `s` stretched over the quad top-left, top-right, bottom-right, bottom-left.
    virtual void draw_sprite_quad(const sprite& s, int frame, const point corners[4], color tint,
                                  double alpha) = 0;
    virtual void fill_rect(double x1, double y1, double x2, double y2, color c, double alpha) = 0;
    virtual void draw_line(double x1, double y1, double x2, double y2, color c, double alpha) = 0;
    virtual void end_frame() {}
};

// The backend of pure logic runs: draws nothing.
class null_renderer : public renderer {
  public:
    void begin_frame(color) override {}
    void draw_sprite(const sprite&, int, double, double, double, double, double, color,
                     double) override {}
    void draw_sprite_quad(const sprite&, int, const point[4], color, double) override {}
    void fill_rect(double, double, double, double, color, double) override {}
    void draw_line(double, double, double, double, color, double) override {}
};

} // namespace rf
