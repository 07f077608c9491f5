// Drawing in room units for the kinds: sprites, quads, rectangles, lines and text.
#pragma once

#include "platform/camera.hpp"
#include "platform/renderer.hpp"
#include "platform/sprite.hpp"

#include <string_view>

namespace rf {

enum class halign { left, center, right };
enum class valign { top, middle, bottom };

class canvas {
  public:
    canvas(renderer& r, const camera& cam, const sprite_library& lib)
        : r_(&r), cam_(&cam), lib_(&lib) {}

    void sprite(const rf::sprite* s, double frame, double x, double y, double xscale = 1,
                double yscale = 1, double angle = 0, color tint = white, double alpha = 1);
    void sprite_quad(const rf::sprite* s, double frame, point tl, point tr, point br, point bl,
                     color tint = white, double alpha = 1);
    void rect(double x1, double y1, double x2, double y2, color c, double alpha = 1);
    void line(double x1, double y1, double x2, double y2, color c, double alpha = 1);

    // Text in the current font, colour and alignment, scaled about its anchor point.
    void text(double x, double y, std::string_view s, double xscale = 1, double yscale = 1,
              double alpha = 1);
    double text_width(std::string_view s) const;

    // The current drawing state, as texts and the outline helper use it.
    color draw_color = white;
    const font* current_font = nullptr;
    halign h = halign::center;
    valign v = valign::middle;

    void set_font(std::string_view name) { current_font = lib_->get_font(name); }
    const sprite_library& library() const { return *lib_; }

  private:
    renderer* r_;
    const camera* cam_;
    const sprite_library* lib_;
};

} // namespace rf
