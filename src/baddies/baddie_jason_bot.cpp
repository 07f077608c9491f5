// The jason bot's parts, blade and face.
#include "baddies/baddie_jason_bot.hpp"

#include "world/game.hpp"

#include <cmath>

namespace rf {

namespace {
constexpr rf::color jason_grey{119, 120, 123};
constexpr kill_record jason_record{"Jason Bot", "jason"};
} // namespace

const kill_record* baddie_jason_bot::record() const {
    return &jason_record;
}

// Parts given only a colour keep their sprite, while those assigned in braces replace sprite and
// colour together. White leaves a sprite's own colours as they are.
void baddie_jason_bot::dress(game& /*gm*/) {
    bot_part_neck.color = jason_grey;
    bot_part_body.color = jason_grey;
    bot_part_hand_left.color = jason_grey;
    bot_part_feet.color = jason_grey;
    bot_part_hand_right = {"baddie_hand_right_2", jason_grey};
    bot_part_head = {"jason_head", white};
    bot_part_panel = {"jason_panel", glow};
    bot_part_eyes.sprite = "baddie_filler";
    bot_part_mouth.sprite = "baddie_filler";
    bot_part_acc_weapon = {"jason_weapon", white};
    bot_part_face = {"bot_iso_face_jason", glow};
}

void baddie_jason_bot::draw_before_rig(canvas& c) {
    // Rounded to a whole pixel after the facing is applied: with x = 100.4, a body width of 20 and
    // a scale of 1, 83.4 becomes 83.
    double wx = std::round(x - bot_scale_x * (bot_part_body_width / 2 + 7));
    draw_part(c, bot_part_acc_weapon, wx, bot_part_head_y_center + 2);
}

// Drawn last to lie over the head. The face shifts by bot_offset_x, whereas the weapon's offset is
// scaled by bot_scale_x.
void baddie_jason_bot::draw_after_rig(canvas& c) {
    draw_part(c, bot_part_face, x - bot_offset_x, bot_part_head_y_center);
}

void baddie_jason_bot::fields(field_visitor& v) {
    baddie_template_1::fields(v);
    part_fields(v, "acc_weapon", bot_part_acc_weapon);
    part_fields(v, "face", bot_part_face);
}

} // namespace rf
