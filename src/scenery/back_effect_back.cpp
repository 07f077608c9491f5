// The background effect: animates unless the game is paused.
#include "scenery/back_effect_back.hpp"

#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

void back_effect_back::on_create() {
    set_sprite(game_of(*this).sprites.get("back_effect_back"));
    anim_speed = 0.1;
    frame_speed = anim_speed;
    depth = 9000;
}

void back_effect_back::on_step() {
    const round_state* d = game_of(*this).round();
    if (d && d->pause == 1)
        frame_speed = 0;
    else if (frame_speed == 0)
        frame_speed = anim_speed;
}

void back_effect_back::fields(field_visitor& v) {
    instance::fields(v);
    v.field("anim_speed", anim_speed);
}

} // namespace rf
