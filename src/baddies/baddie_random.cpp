// The random kind: its green rig and the randomly tinted second rig drawn over it.
#include "baddies/baddie_random.hpp"

#include "world/game.hpp"

namespace rf {

namespace {
constexpr rf::color random_green{82, 226, 125};
} // namespace

void baddie_random::dress(game& gm) {
    for (rig_part* p :
         {&bot_part_body, &bot_part_feet, &bot_part_panel, &bot_part_neck, &bot_part_head})
        p->color = random_green;
    bot_part_acc_headphones.color = black;
    // Two separate calls, so the jetpack's tint need not match that of the second rig.
    bot_part_acc_jetpack.color = random_color(gm);
    bot_random_color = random_color(gm);
    bot_part_eyes.sprite = "baddie_eyes_2";
    bot_part_neck_size = 3;
    // The delay is held in seconds and multiplied by the tick rate to give ticks.
    set_timer(flame_timer, flame_first_seconds * engine::tick_rate);
}

// Smaller y is higher on the screen, so this is the top of the body less the neck: y = 200, a body
// height of 30 and a neck of 3 give 182.
void baddie_random::place_extras() {
    bot_random_head_y = y - bot_part_body_height / 2 - bot_part_neck_size;
}

// The second rig ignores the facing: it is always drawn as authored, over the mirrored one.
void baddie_random::draw_after_rig(canvas& c) {
    game& gm = game_of(*this);
    // The tint is passed apart from the part's own colour, so the second rig can reuse the same
    // sprites while the parts stay green for the first. Scale is fixed at 1, which is what keeps
    // it unmirrored.
    auto part = [&](const rig_part& p, rf::color tint, double px, double py, double frame = 0) {
        c.sprite(gm.sprites.get(p.sprite), frame, px, py, 1, 1, 0, tint, 1);
    };
    double hy = bot_random_head_y;
    rf::color t = bot_random_color;
    // Later calls paint over earlier ones: flame and jetpack go first to sit behind the body, and
    // eyes and mouth follow the head they lie on.
    part(bot_part_acc_jetpack_flame, white, x + 14, y + 8, bot_part_acc_jetpack_flame_index);
    part(bot_part_acc_jetpack, bot_part_acc_jetpack.color, x + 11, y - 3);
    part(bot_part_neck, t, x, hy);
    part(bot_part_feet, t, x, y + bot_part_body_height / 2);
    part(bot_part_head, t, x, hy);
    part(bot_part_body, t, x, y);
    part(bot_part_acc_headphones, black, x, hy - 8);
    part(bot_part_eyes, white, x - bot_offset_x, hy - 8);
    part(bot_part_mouth, white, x - bot_offset_x, hy - 2);
    part(bot_part_panel, t, x - bot_offset_x, y);
}

void baddie_random::fields(field_visitor& v) {
    baddie_template_1::fields(v);
    v.field("bot_random_color", bot_random_color);
    v.field("bot_random_head_y", bot_random_head_y);
}

} // namespace rf
