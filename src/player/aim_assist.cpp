// The aim-assist beam: follows the bot's x, pulses its width, shows while `laser` lasts.
#include "player/aim_assist.hpp"

#include "platform/num.hpp"
#include "player/player.hpp"
#include "world/game.hpp"

namespace rf {

// Draws a beam that takes its x from the first player and shows while that player's laser is above
// zero. A step moves the beam, pulses its half width if visible, then updates visibility, so the
// pulse starts one step after the beam appears.
void aim_assist::on_create() {
    draw_width_half = 4;
    animate_direction = "big";
    animate_speed = 0.25;
    visible = 0;
    depth = beam_depth;
    frame_speed = 0;
    set_sprite(game_of(*this).sprites.get("aim_assist"));
}

void aim_assist::on_step() {
    game& gm = game_of(*this);
    player* p = gm.world.first<player>();
    if (p) x = p->x;
    if (visible) {
        if (num::lt(draw_width_half, 8) && animate_direction == "big")
            draw_width_half += animate_speed;
        else
            animate_direction = "small";
        // Runs after the growing branch, so the turn at 8 already shrinks to 7.75 in the same
        // step; at 4 only the direction flips, and growth resumes a step later.
        if (num::gt(draw_width_half, 4) && animate_direction == "small")
            draw_width_half -= animate_speed;
        else
            animate_direction = "big";
    }
    // With the bot gone the beam keeps whatever it showed last.
    if (p) visible = num::gt(p->laser, 0) ? 1 : 0;
}

void aim_assist::on_draw(canvas& c) {
    double bottom = game_of(*this).room_height();
    c.sprite_quad(get_sprite(), 0, {x - draw_width_half, y}, {x + draw_width_half, y},
                  {x + draw_width_half, bottom}, {x - draw_width_half, bottom}, white, 1);
}

void aim_assist::fields(field_visitor& v) {
    instance::fields(v);
    v.field("draw_width_half", draw_width_half);
    v.field("animate_direction", animate_direction);
    v.field("animate_speed", animate_speed);
}

} // namespace rf
