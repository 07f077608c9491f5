// Debris: flight under gravity, held still through a pause, gone once out of view.
#include "baddies/bot_parts.hpp"

#include "world/game.hpp"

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
}

void bot_parts::on_outside_view() {
    game_of(*this).world.destroy(*this);
}

void bot_parts::fields(field_visitor& v) {
    instance::fields(v);
    // The speed a pause holds the part at (the engine stops its motion); 0 while it flies.
    v.read_only("old_speed", held() ? speed : 0);
}

} // namespace rf
