// The baddie rig: standard parts, their placement each tick, the flame's flicker and the drawing.
#include "baddies/baddie_template_1.hpp"

#include "baddies/bot_parts.hpp"
#include "platform/num.hpp"
#include "world/game.hpp"

#include <cmath>

namespace rf {

// Builds a baddie from separately tinted sprites and keeps them together as it moves. Creation
// fills in the standard parts, lets the kind change them through dress(), then measures and places
// them; each step moves the baddie first and places the parts again. Drawing combines those stored
// positions with the current x and y, and destruction scatters some of the parts as debris. Kinds
// hook in at dressing, placing and before and after drawing. Random draws happen in a fixed order,
// and moving one changes what the same sequence yields.
void baddie_template_1::on_create() {
    baddie::on_create();
    game& gm = game_of(*this);
    bot_scale_x = gm.rng.choose(2) == 0 ? 1 : -1;
    bot_offset_x_num = 3;
    // Either 3 or -3. It is worked out once, so a dress() that changes the number or the side must
    // work it out again.
    bot_offset_x = bot_offset_x_num * bot_scale_x;
    bot_scale_y = 1;
    bot_rotation = 0;
    bot_alpha = 1;
    bot_part_neck_size = 2;
    bot_part_acc_jetpack_flame_index = 0;

    bot_part_body = {"baddie_body", primary_grey};
    bot_part_hand_right = {"baddie_hand_right", primary_grey};
    bot_part_hand_left = {"baddie_hand_left", primary_grey};
    bot_part_feet = {"baddie_feet", primary_grey};
    bot_part_panel = {"baddie_panel", primary_grey};
    bot_part_mouth = {"baddie_mouth", white};
    bot_part_eyes = {"baddie_eyes", white};
    bot_part_neck = {"baddie_neck", primary_grey};
    bot_part_head = {"baddie_head", primary_grey};
    bot_part_acc_headphones = {"baddie_headphones", white};
    bot_part_acc_jetpack = {"baddie_jetpack", random_color(gm)};
    bot_part_acc_jetpack_flame = {"baddie_jetpack_flame", white};

    set_timer(flame_timer, flame_first_seconds * engine::tick_rate);
    // After the defaults, which would otherwise overwrite the kind's choices, and before placing,
    // which measures the body and head chosen here.
    dress(gm);
    place_parts();
}

void baddie_template_1::on_step() {
    // The base moves y first; placed before that, the head would trail the body by a tick.
    baddie::on_step();
    place_parts();
}

// The flame is not held by a freeze either: it flickers on a baddie standing still.
void baddie_template_1::on_timer(int n) {
    if (n != flame_timer) return;
    bot_part_acc_jetpack_flame_index += 1;
    // Set again after each flicker, or the flame would stop at its second frame.
    set_timer(flame_timer, flame_seconds * engine::tick_rate);
}

void baddie_template_1::place_parts() {
    game& gm = game_of(*this);
    // The body is measured every time, so a kind that swaps it keeps the rig on its outline.
    const sprite* body = bot_part_body.pic(gm.sprites);
    const sprite* head = bot_part_head.pic(gm.sprites);
    bot_part_body_width = body->width;
    bot_part_body_height = body->height;
    double bw = bot_part_body_width, bh = bot_part_body_height;
    // With y 100, a body 40 high and a head 20 high, the centre is 100 - 20 - 10 - 2 = 68 and,
    // with a neck of 2, the bottom line is 78.
    bot_part_head_y_center = num::round(y - bh / 2 - head->height / 2.0 - 2);
    bot_part_head_y_bottom = num::round(y - bh / 2 - bot_part_neck_size);
    // A rising baddie changes y alone, so the sideways positions are kept until one of their three
    // inputs changes. A new input to the formulas below must join this test.
    if (num::bits(across_.x) != num::bits(x) ||
        num::bits(across_.scale_x) != num::bits(bot_scale_x) || across_.body_width != body->width) {
        across_.x = x;
        across_.scale_x = bot_scale_x;
        across_.body_width = body->width;
        // With x 50 and a body 20 wide, scale 1 puts the right hand at 40, the left at 60 and the
        // jetpack at 57; scale -1 gives 60, 40 and 43.
        across_.hand_right_x = num::round(x - bot_scale_x * bw / 2);
        across_.hand_left_x = num::round(x + bot_scale_x * bw / 2);
        across_.jetpack_x = num::round(x + (std::ceil(bw / 2) - 3) * bot_scale_x);
    }
    // Copied afresh on each call, so a shift made in place_extras() does not add up from tick to
    // tick.
    bot_part_hand_right_x = across_.hand_right_x;
    bot_part_hand_left_x = across_.hand_left_x;
    bot_part_acc_jetpack_x = across_.jetpack_x;
    // Last, so the kind can build on the measured sizes and finished positions.
    place_extras();
}

void baddie_template_1::draw_part(canvas& c, const rig_part& p, double px, double py,
                                  double frame) const {
    // The sprite is looked up by name at each draw, so a swapped part shows at once. Scale,
    // rotation and alpha are shared by the whole rig.
    c.sprite(p.pic(game_of(*this).sprites), frame, px, py, bot_scale_x, bot_scale_y, bot_rotation,
             p.color, bot_alpha);
}

// Painted back to front: the body covers the neck and the right hand, while the panel and the left
// hand lie over the body. Changing the order changes what hides what.
void baddie_template_1::on_draw(canvas& c) {
    double half_h = bot_part_body_height / 2;
    draw_before_rig(c);
    // Offsets across are multiplied by the scale to follow the mirroring: at x 50 the flame sits
    // at 65 or 35.
    draw_part(c, bot_part_acc_jetpack_flame, x + 15 * bot_scale_x, y + 8,
              bot_part_acc_jetpack_flame_index);
    draw_part(c, bot_part_acc_jetpack, bot_part_acc_jetpack_x, y - 3);
    draw_part(c, bot_part_neck, x, bot_part_head_y_bottom);
    draw_part(c, bot_part_feet, x, y + half_h);
    draw_part(c, bot_part_hand_right, bot_part_hand_right_x, y - half_h);
    draw_part(c, bot_part_head, x, bot_part_head_y_center);
    draw_part(c, bot_part_body, x, y);
    draw_part(c, bot_part_acc_headphones, x - bot_scale_x, bot_part_head_y_center - 9);
    draw_part(c, bot_part_eyes, x - bot_offset_x, bot_part_head_y_center - 2);
    draw_part(c, bot_part_mouth, x - bot_offset_x, bot_part_head_y_bottom - 5);
    draw_part(c, bot_part_panel, x - bot_offset_x, y);
    draw_part(c, bot_part_hand_left, bot_part_hand_left_x, y - half_h);
    draw_after_rig(c);
}

// The base calls this on destruction before it looks at who caused it, so a fence hit or an escape
// leaves debris too. The pieces start at the baddie's own position; hands, feet, neck and flame
// leave none.
void baddie_template_1::break_apart(game& gm) {
    for (const rig_part* p : {&bot_part_acc_jetpack, &bot_part_acc_headphones, &bot_part_body,
                              &bot_part_head, &bot_part_eyes, &bot_part_mouth, &bot_part_panel})
        bot_parts::spawn(gm, x, y, p->sprite, p->color);
}

rf::color baddie_template_1::random_color(game& gm) {
    auto channel = [&] { return static_cast<std::uint8_t>(gm.rng.integer(0, 255)); };
    rf::color c;
    // Separate statements fix the draws as red, green, blue; as arguments of one call their order
    // would be unspecified.
    c.r = channel();
    c.g = channel();
    c.b = channel();
    return c;
}

void baddie_template_1::part_fields(field_visitor& v, std::string_view slot, rig_part& p) {
    // The slot "head" gives the fields bot_part_head and bot_part_head_color.
    std::string name = "bot_part_" + std::string(slot);
    v.field(name, p.sprite);
    v.field(name + "_color", p.color);
}

// The across_ cache is left out, since place_parts() works it out again whenever its inputs
// differ.
void baddie_template_1::fields(field_visitor& v) {
    baddie::fields(v);
    v.field("bot_scale_x", bot_scale_x);
    v.field("bot_offset_x_num", bot_offset_x_num);
    v.field("bot_offset_x", bot_offset_x);
    v.field("bot_scale_y", bot_scale_y);
    v.field("bot_rotation", bot_rotation);
    v.field("bot_alpha", bot_alpha);
    v.field("bot_part_neck_size", bot_part_neck_size);
    v.field("bot_part_body_height", bot_part_body_height);
    v.field("bot_part_body_width", bot_part_body_width);
    v.field("bot_part_acc_jetpack_flame_index", bot_part_acc_jetpack_flame_index);
    v.field("bot_part_head_y_center", bot_part_head_y_center);
    v.field("bot_part_head_y_bottom", bot_part_head_y_bottom);
    v.field("bot_part_hand_right_x", bot_part_hand_right_x);
    v.field("bot_part_hand_left_x", bot_part_hand_left_x);
    v.field("bot_part_acc_jetpack_x", bot_part_acc_jetpack_x);
    part_fields(v, "body", bot_part_body);
    part_fields(v, "hand_right", bot_part_hand_right);
    part_fields(v, "hand_left", bot_part_hand_left);
    part_fields(v, "feet", bot_part_feet);
    part_fields(v, "panel", bot_part_panel);
    part_fields(v, "mouth", bot_part_mouth);
    part_fields(v, "eyes", bot_part_eyes);
    part_fields(v, "neck", bot_part_neck);
    part_fields(v, "head", bot_part_head);
    part_fields(v, "acc_headphones", bot_part_acc_headphones);
    part_fields(v, "acc_jetpack", bot_part_acc_jetpack);
    part_fields(v, "acc_jetpack_flame", bot_part_acc_jetpack_flame);
}

} // namespace rf
