// The floating label: shrinks to size while rising a pixel a tick, then fades out and goes.
#include "world/score.hpp"

#include "platform/num.hpp"
#include "world/game.hpp"

namespace rf {

// Runs a label's short life: creation sets its size and opacity, each step changes one of them,
// drawing applies both, and the step that ends the fade destroys it.
void score::on_create() {
    depth = draw_depth;
    scale = 2.25;
    alpha = 1;
}

// Takes 13 steps to shrink from 2.25 to 0.95, then 29 to bring alpha below 0, so a label rises 42
// units in all.
void score::on_step() {
    game& gm = game_of(*this);
    y -= 1;
    if (num::gt(scale, 1)) {
        scale -= 0.1;
    } else {
        alpha -= 0.035;
        if (num::lt(alpha, 0)) gm.world.destroy(*this);
    }
}

void score::on_draw(canvas& c) {
    c.set_font("ui_smaller");
    c.h = halign::center;
    c.v = valign::middle;
    c.draw_color = rf::black;
    // Four black copies, each one unit off, go first so that the coloured text covers all but
    // their rim.
    c.text(x - 1, y, s_text, scale, scale, alpha);
    c.text(x + 1, y, s_text, scale, scale, alpha);
    c.text(x, y - 1, s_text, scale, scale, alpha);
    c.text(x, y + 1, s_text, scale, scale, alpha);
    c.draw_color = color;
    c.text(x, y, s_text, scale, scale, alpha);
}

void score::fields(field_visitor& v) {
    instance::fields(v);
    v.field("s_text", s_text);
    v.field("color", color);
    v.field("scale", scale);
}

} // namespace rf
