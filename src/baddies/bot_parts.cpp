// Debris: flight under gravity, held still through a pause, gone once out of view.
#include "baddies/bot_parts.hpp"

#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

void bot_parts::spawn(game& gm, double x, double y, const std::string& sprite, rf::color tint) {
    bot_parts& p = gm.world.create<bot_parts>(x, y);
    p.set_sprite(gm.sprites.get(sprite));
    p.tint = tint;
}

void bot_parts::on_create() {
    game& gm = game_of(*this);
    depth = draw_depth;
    frame_speed = 0;
    direction = gm.rng.range(0, 359);
    speed = launch_speed;
    gravity = fall;
    gravity_direction = 270;
    old_speed = 0;
}

void bot_parts::on_step() {
    const round_state* d = game_of(*this).round();
    if (d && d->pause == 1) {
        // Gravity stays on for the whole flight, so its absence marks a part already held.
        if (gravity != 0) {
            old_speed = speed;
            speed = 0;
            gravity = 0;
        }
        return;
    }
    if (gravity == 0) {
        speed = old_speed;
        gravity = fall;
        old_speed = 0;
    }
}

void bot_parts::on_outside_view() {
    game_of(*this).world.destroy(*this);
}

void bot_parts::fields(field_visitor& v) {
    instance::fields(v);
    v.field("old_speed", old_speed);
}

} // namespace rf
