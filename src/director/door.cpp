// The door: open, hold half a second with the bot slipping in behind it, close, then the climb.
#include "director/door.hpp"

#include "player/player.hpp"
#include "world/game.hpp"

namespace rf {

void door::on_create() {
    set_sprite(game_of(*this).sprites.get("door"));
    frame = 0;
    frame_speed = 0;
    depth = 50; // in front of a bot at depth 100
}

void door::on_step() {
    if (set == 0 && animate == 1) {
        set = 1;
        frame_speed = animate_speed;
    }
}

void door::on_animation_end() {
    if (open == 1) {
        open = 0;
        frame = frame_count() - 1;
        frame_speed = 0;
        set_timer(hold_timer, 0.5 * engine::tick_rate);
    } else {
        frame = 0;
        frame_speed = 0;
        game_of(*this).glob.cinematic = intro_phase::scroll;
    }
}

void door::on_timer(int n) {
    if (n != hold_timer) return;
    game_of(*this).world.each<player>([](player& p) { p.depth = 100; });
    frame_speed = -animate_speed;
}

void door::fields(field_visitor& v) {
    instance::fields(v);
    v.field("animate", animate);
    v.field("animate_speed", animate_speed);
    v.field("set", set);
    v.field("open", open);
    v.read_only("hold_timer", countdown(hold_timer));
}

} // namespace rf
