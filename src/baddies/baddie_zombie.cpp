// The zombie's parts, the blood over its mouth, and its kill achievement.
#include "baddies/baddie_zombie.hpp"

#include "platform/num.hpp"
#include "records/achievements.hpp"
#include "world/game.hpp"

namespace rf {

namespace {
// Recolours the standard rig, swaps some of its sprites and adds blood as one extra part. dress
// sets the look at creation, draw_after_rig paints the blood on top, and on_kill_counted handles
// the achievement.
constexpr rf::color zombie_grey{138, 175, 176};
constexpr kill_record zombie_record{"Zombie Bot", "zombie"};
} // namespace

const kill_record* baddie_zombie::record() const {
    return &zombie_record;
}

void baddie_zombie::on_kill_counted(game& gm, double total) {
    // Posts only while the status is still 0, so later kills past the threshold don't post again
    // once it has changed.
    if (gs_status(gm, "Braaaiins!") == 0 && num::ge(total, achievement_kills))
        gs_post(gm, "Braaaiins!", 100);
}

void baddie_zombie::dress(game& /*gm*/) {
    // Only the tint changes on these four, so they keep the standard sprites.
    bot_part_head.color = zombie_grey;
    bot_part_neck.color = zombie_grey;
    bot_part_body.color = zombie_grey;
    bot_part_feet.color = zombie_grey;
    bot_part_hand_left = {"zombie_hand_left", zombie_grey};
    bot_part_hand_right = {"baddie_hand_right_2", zombie_grey};
    bot_part_panel = {"zombie_panel", white};
    bot_part_eyes.sprite = "zombie_eyes";
    bot_part_mouth_blood = {"zombie_blood", rf::color{126, 88, 92}};
}

void baddie_zombie::draw_after_rig(canvas& c) {
    // Same spot as the mouth, drawn later and so over it.
    draw_part(c, bot_part_mouth_blood, x - bot_offset_x, bot_part_head_y_bottom - 5);
}

void baddie_zombie::fields(field_visitor& v) {
    baddie_template_1::fields(v);
    part_fields(v, "mouth_blood", bot_part_mouth_blood);
}

} // namespace rf
