// Built-in behaviour of every instance.
#include "platform/instance.hpp"

#include "platform/engine.hpp"
#include "platform/num.hpp"
#include "platform/trig.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rf {

// Supplies the behaviour a kind inherits when it overrides nothing: drawing, collision box, and
// the fields shown to a visitor. The header's inline paths handle the common cases and call in
// here for the rest: scaled_box when a scale differs from 1, turn when direction has changed since
// it was last used.
void instance::on_draw(canvas& c) {
    c.sprite(sprite_, frame, x, y, xscale, yscale, angle, tint, alpha);
}

box instance::collision_box() const {
    return sprite_box();
}

box instance::scaled_box() const {
    const pixel_box& b = sprite_->bbox;
    double l = (b.left - sprite_->origin_x) * xscale;
    // The + 1 takes in the whole last pixel. With left 2, right 5, origin 4 and xscale -2 the
    // offsets are 4 and -4, so min and max must reorder them.
    double r = (b.right + 1 - sprite_->origin_x) * xscale;
    double t = (b.top - sprite_->origin_y) * yscale;
    double bo = (b.bottom + 1 - sprite_->origin_y) * yscale;
    return {x + std::min(l, r), y + std::min(t, bo), x + std::max(l, r), y + std::max(t, bo)};
}

void instance::turn() const {
    aimed_ = direction;
    trig::cos_sin_degrees(direction, aimed_cos_, aimed_sin_);
}

std::string_view instance::kind_name() const {
    return kind_ ? std::string_view(kind_->name) : "";
}
bool instance::is_a(std::string_view k) const {
    return kind_ && kind_->is_a(k);
}

void instance::fields(field_visitor& v) {
    v.field("x", x);
    v.field("y", y);
    v.field("visible", visible);
    v.field("depth", depth);
    v.field("frame", frame);
    v.field("frame_speed", frame_speed);
    v.field("xscale", xscale);
    v.field("yscale", yscale);
    v.field("angle", angle);
    v.field("alpha", alpha);
    v.field("speed", speed);
    v.field("direction", direction);
    v.field("gravity", gravity);
    v.read_only("sprite", sprite_ ? sprite_->name : std::string());
}

} // namespace rf
