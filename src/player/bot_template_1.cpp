// The shared rig: its parts, their placement and order, the talking mouth and the throw cycle.
#include "player/bot_template_1.hpp"

#include "platform/num.hpp"
#include "player/weapon_bag.hpp"
#include "world/game.hpp"

#include <cmath>

namespace rf {

namespace {

// Counts worked out in seconds or from decimal steps (0.1 s, 2.1 - 5 x 0.02) come out a hair
// above the whole tick they mean, and a timer would then wait a tick too long.
double whole_ticks_if_close(double count) {
    double whole = std::round(count);
    // A count that is not near a whole tick comes back unchanged: at 60 ticks a second, 0.025 s is
    // 1.5 ticks, which rounds to 2 but is too far from it to be replaced.
    return num::eq(count, whole) ? whole : count;
}

double talk_interval() {
    return whole_ticks_if_close(0.1 * engine::tick_rate);
}

} // namespace

// Sets the plain rig that each character kind then changes, so a kind calls this first and its own
// `paint` and `arm_weapon` afterwards; the other way round, the colours set here would overwrite
// its own. No weapon is armed here.
void bot_template_1::on_create() {
    player::on_create();
    // The base creation may have destroyed the bot, and then no talk timer may be started. The
    // kinds repeat this test after calling this method, for the same reason.
    if (destroyed()) return;
    game& gm = game_of(*this);
    bot_scale_x = bot_scale_y = 1;
    bot_rotation = 0;
    bot_alpha = 1;
    color_primary = {223, 57, 82};
    bot_part_body = "bot_body";
    bot_part_body_color = color_primary;
    const sprite* body = gm.sprites.get(bot_part_body);
    bot_part_body_height = body->height;
    bot_part_body_width = body->width;
    bot_part_feet = "bot_feet";
    bot_part_feet_color = color_primary;
    bot_part_panel = "bot_panel";
    bot_part_panel_color = color_primary;
    bot_part_mouth = "bot_mouth";
    bot_part_mouth_color = white;
    bot_part_mouth_index = 0;
    bot_part_eyes = "bot_eyes";
    bot_part_eyes_color = white;
    bot_part_neck = "bot_neck";
    bot_part_neck_color = color_primary;
    bot_part_neck_size = 2;
    bot_part_head = "bot_head";
    // Gives the head a place before the first step works it out again. With y 200, a body 40 high
    // and a neck of 2, it lands at 200 - 20 - 2 = 178.
    bot_part_head_y = y - bot_part_body_height / 2 - bot_part_neck_size;
    bot_part_acc_headphones = "bot_headphones";
    bot_part_acc_headphones_color = white;
    bot_part_left_hand = "bot_hand_left";
    bot_part_left_hand_color = color_primary;
    bot_part_right_hand = "bot_hand_right";
    bot_part_right_hand_color = color_primary;
    set_timer(talk_timer, talk_interval());
}

// Looks the height up by the current picture name, so the head keeps to the top of the body even
// if a kind swaps the body picture after creation.
double bot_template_1::body_picture_height() const {
    return game_of(*this).sprites.get(bot_part_body)->height;
}

// The base step runs first so that the head follows the bot's final position for this tick. It
// also returns early during the tutorial, but the head is still placed.
void bot_template_1::on_step() {
    player::on_step();
    bot_part_head_y = std::round(y - body_picture_height() / 2 - bot_part_neck_size);
}

// Handles only the mouth. The throw timer is left to the kinds, which call this first and then run
// `throw_cycle_step` on their own expiry.
void bot_template_1::on_timer(int n) {
    player::on_timer(n);
    if (n == talk_timer) {
        // The timer is set again at each expiry, which keeps the mouth moving for as long as the
        // bot lives.
        set_timer(talk_timer, talk_interval());
        bot_part_mouth_index += 1;
    }
}

// `delay` is in ticks, not seconds, so callers multiply by the tick rate first. Nothing starts
// moving here: `start_throw` sets the timer that begins a swing.
void bot_template_1::arm_weapon(double delay) {
    bot_part_weapon = "bot_weapon";
    bot_part_weapon_color = white;
    bot_part_weapon_index = 0;
    // Holds the index of the last frame, not the count: a picture of 5 frames gives 4, where the
    // forward swing stops.
    bot_part_weapon_image_number = game_of(*this).sprites.get(bot_part_weapon)->frame_count() - 1;
    bot_part_weapon_image_speed = whole_ticks_if_close(delay);
    bot_part_weapon_direction = "forwards";
}

// The head has no colour of its own and is drawn in the body's, so it changes too. A kind that
// wants another panel colour sets it after this call, as Zombie does.
void bot_template_1::paint(color c) {
    bot_color = c;
    bot_part_body_color = bot_part_neck_color = bot_part_panel_color = c;
    bot_part_left_hand_color = bot_part_right_hand_color = bot_part_feet_color = c;
}

void bot_template_1::refresh_reload_delay() {
    // `reload` shortens the delay directly in ticks; only the default is scaled from seconds. This
    // must run before `throw_cycle_step`, which sets the next timer from this value.
    bot_part_weapon_image_speed =
        whole_ticks_if_close(engine::tick_rate * reload_default - reload * reload_multiplier);
}

// Each expiry does one thing. With a last frame of 2, the index goes 0, 1, 2, the third expiry
// releases the bag, the next two bring it back to 0 and the sixth ends the throw.
void bot_template_1::throw_cycle_step() {
    if (bot_part_weapon_direction == "forwards") {
        set_timer(throw_timer, bot_part_weapon_image_speed);
        if (num::lt(bot_part_weapon_index, bot_part_weapon_image_number)) {
            bot_part_weapon_index += 1;
        } else {
            // The arm stays on its last frame for this expiry. The timer is already set above, so
            // the swing back follows by itself.
            game_of(*this).world.create<weapon_bag>(x, y - 30);
            bot_part_weapon_direction = "backwards";
        }
    } else if (num::gt(bot_part_weapon_index, 0)) {
        set_timer(throw_timer, bot_part_weapon_image_speed);
        bot_part_weapon_index -= 1;
    } else {
        // No timer is set here, which stops the cycle. The controls start a throw only while
        // `can_throw` is 1, so a new one cannot begin in mid-swing.
        can_throw = 1;
        bot_part_weapon_index = 0;
        bot_part_weapon_direction = "forwards";
    }
}

std::vector<rig_piece> bot_template_1::rig() const {
    // The neck, head, headphones, eyes and mouth all hang from this one height and so move
    // together.
    double hy = bot_part_head_y;
    double half_w = bot_part_body_width / 2;
    std::vector<rig_piece> out = {
        {"neck", bot_part_neck, x, hy + 1, bot_part_neck_color, 0, 1},
        {"feet", bot_part_feet, x, std::round(y + 1 + bot_part_body_height / 2),
         bot_part_feet_color, 0, 1},
        {"head", bot_part_head, x, hy, bot_part_body_color, 0, 1},
        {"body", bot_part_body, x, y, bot_part_body_color, 0, 1},
        {"acc_headphones", bot_part_acc_headphones, x, hy - 8, bot_part_acc_headphones_color, 0, 1},
        {"eyes", bot_part_eyes, x, hy - 8, bot_part_eyes_color, 0, 1},
        {"mouth", bot_part_mouth, x, hy - 2, bot_part_mouth_color, bot_part_mouth_index, 1},
        {"panel", bot_part_panel, x, y, bot_part_panel_color, 0, 1},
        {"left_hand", bot_part_left_hand, x - half_w, y - 6, bot_part_left_hand_color, 0, -1},
    };
    // Extras land above the left hand and below the right hand and weapon, so a shell or belt
    // never covers the throwing arm.
    add_extras(out);
    // The right hand and the weapon share one frame index and one position, which keeps the bag in
    // the hand throughout the swing.
    out.push_back({"right_hand", bot_part_right_hand, x + half_w, y - 6, bot_part_right_hand_color,
                   bot_part_weapon_index, 1});
    // The name stays empty until `arm_weapon` runs, and a bare rig is then drawn without a weapon.
    if (!bot_part_weapon.empty())
        out.push_back({"weapon", bot_part_weapon, x + half_w, y - 6, bot_part_weapon_color,
                       bot_part_weapon_index, 1});
    return out;
}

// Scale and rotation go to each picture separately; the positions from `rig()` are passed on as
// they are. A mirror of -1 turns the horizontal scale negative, which flips the left hand.
void bot_template_1::on_draw(canvas& c) {
    game& gm = game_of(*this);
    for (const rig_piece& p : rig()) {
        const sprite* s = gm.sprites.get(p.sprite);
        // Frames past the end wrap around, as the talking mouth relies on.
        c.sprite(s, p.frame, p.x, p.y, bot_scale_x * p.mirror, bot_scale_y, bot_rotation, p.tint,
                 bot_alpha);
    }
}

void bot_template_1::fields(field_visitor& v) {
    player::fields(v);
    v.field("bot_scale_x", bot_scale_x);
    v.field("bot_scale_y", bot_scale_y);
    v.field("bot_rotation", bot_rotation);
    v.field("bot_alpha", bot_alpha);
    v.field("color_primary", color_primary);
    v.field("bot_part_body", bot_part_body);
    v.field("bot_part_body_color", bot_part_body_color);
    v.field("bot_part_body_height", bot_part_body_height);
    v.field("bot_part_body_width", bot_part_body_width);
    v.field("bot_part_feet", bot_part_feet);
    v.field("bot_part_feet_color", bot_part_feet_color);
    v.field("bot_part_panel", bot_part_panel);
    v.field("bot_part_panel_color", bot_part_panel_color);
    v.field("bot_part_mouth", bot_part_mouth);
    v.field("bot_part_mouth_color", bot_part_mouth_color);
    v.field("bot_part_mouth_index", bot_part_mouth_index);
    v.field("bot_part_eyes", bot_part_eyes);
    v.field("bot_part_eyes_color", bot_part_eyes_color);
    v.field("bot_part_neck", bot_part_neck);
    v.field("bot_part_neck_color", bot_part_neck_color);
    v.field("bot_part_neck_size", bot_part_neck_size);
    v.field("bot_part_head", bot_part_head);
    v.field("bot_part_head_y", bot_part_head_y);
    v.field("bot_part_acc_headphones", bot_part_acc_headphones);
    v.field("bot_part_acc_headphones_color", bot_part_acc_headphones_color);
    v.field("bot_part_left_hand", bot_part_left_hand);
    v.field("bot_part_left_hand_color", bot_part_left_hand_color);
    v.field("bot_part_right_hand", bot_part_right_hand);
    v.field("bot_part_right_hand_color", bot_part_right_hand_color);
    v.field("bot_color", bot_color);
    v.field("bot_part_weapon", bot_part_weapon);
    v.field("bot_part_weapon_color", bot_part_weapon_color);
    v.field("bot_part_weapon_index", bot_part_weapon_index);
    v.field("bot_part_weapon_image_number", bot_part_weapon_image_number);
    v.field("bot_part_weapon_image_speed", bot_part_weapon_image_speed);
    v.field("bot_part_weapon_direction", bot_part_weapon_direction);
    // The countdown belongs to the timer and has no member behind it, so it is offered for reading
    // only.
    v.read_only("talk_timer", countdown(talk_timer));
}

} // namespace rf
