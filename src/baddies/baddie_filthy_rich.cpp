// The filthy rich's parts, weapon and eye patch.
#include "baddies/baddie_filthy_rich.hpp"

#include "world/game.hpp"

namespace rf {

namespace {
constexpr rf::color rich_green{82, 226, 125};
constexpr kill_record rich_record{"Filthy Rich", "filthy_rich"};
} // namespace

const kill_record* baddie_filthy_rich::record() const {
    return &rich_record;
}

void baddie_filthy_rich::dress(game& /*gm*/) {
    // These six parts keep their sprites and change only colour. The right hand is replaced whole,
    // so its tint has to be given again with the new sprite.
    for (rig_part* p : {&bot_part_head, &bot_part_neck, &bot_part_body, &bot_part_panel,
                        &bot_part_hand_left, &bot_part_feet})
        p->color = rich_green;
    bot_part_hand_right = {"baddie_hand_right_2", rich_green};
    bot_part_eyes.sprite = "baddie_eyes_2";
    bot_part_acc_eye_patch = {"filthy_eye_patch", white};
    bot_part_acc_weapon = {"filthy_weapon", white};
}

// Runs before the rig, so the rig covers the weapon where they overlap. The offset is multiplied
// by bot_scale_x to follow the facing: with a body width of 20, a scale of 1 gives x - 16 and -1
// gives x + 16.
void baddie_filthy_rich::draw_before_rig(canvas& c) {
    draw_part(c, bot_part_acc_weapon, x - bot_scale_x * (bot_part_body_width / 2 + 6),
              bot_part_head_y_center);
}

// Runs after the rig so that the patch lies over the eyes.
void baddie_filthy_rich::draw_after_rig(canvas& c) {
    draw_part(c, bot_part_acc_eye_patch, x - 6 * bot_scale_x, bot_part_head_y_center - 4);
}

void baddie_filthy_rich::fields(field_visitor& v) {
    baddie_template_1::fields(v);
    part_fields(v, "acc_weapon", bot_part_acc_weapon);
    part_fields(v, "acc_eye_patch", bot_part_acc_eye_patch);
}

} // namespace rf
