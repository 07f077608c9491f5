// The rhino's parts and face.
#include "baddies/baddie_rhino.hpp"

#include "world/game.hpp"

namespace rf {

namespace {
// Restyles the shared rig in green and draws a single face where other kinds have separate eyes
// and mouth. The base calls dress once at creation, after filling in the standard parts, and
// place_extras at the end of each placement, which sets the height that draw_after_rig then paints
// the face at.
constexpr rf::color rhino_green{81, 215, 153};
constexpr kill_record rhino_record{"Rhino Bot", "rhino"};
} // namespace

const kill_record* baddie_rhino::record() const {
    return &rhino_record;
}

void baddie_rhino::dress(game& /*gm*/) {
    bot_part_head = {"rhino_head", rhino_green};
    bot_part_neck = {"rhino_neck", rhino_green};
    bot_part_body = {"rhino_body", rhino_green};
    bot_part_panel = {"rhino_panel", rhino_green};
    bot_part_hand_left = {"rhino_hand_left", rhino_green};
    bot_part_hand_right = {"rhino_hand_right", rhino_green};
    bot_part_feet = {"rhino_feet", rhino_green};
    bot_part_acc_headphones.sprite = "rhino_headphones";
    bot_part_eyes.sprite = "baddie_filler";
    bot_part_mouth.sprite = "baddie_filler";
    bot_part_face = {"rhino_face", white};
}

void baddie_rhino::place_extras() {
    // The same height the rig gives the eyes, read after place_parts has refreshed the head's
    // centre.
    bot_part_face_y = bot_part_head_y_center - 2;
}

void baddie_rhino::draw_after_rig(canvas& c) {
    draw_part(c, bot_part_face, x - bot_offset_x, bot_part_face_y);
}

void baddie_rhino::fields(field_visitor& v) {
    baddie_template_1::fields(v);
    part_fields(v, "face", bot_part_face);
    v.field("bot_part_face_y", bot_part_face_y);
}

} // namespace rf
