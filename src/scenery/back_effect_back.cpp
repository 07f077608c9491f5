// The background effect: animates while the game runs.
#include "scenery/back_effect_back.hpp"

#include "world/game.hpp"

namespace rf {

void back_effect_back::on_create() {
    set_sprite(game_of(*this).sprites.get("back_effect_back"));
    anim_speed = 0.1;
    frame_speed = anim_speed;
    depth = 9000;
}

void back_effect_back::fields(field_visitor& v) {
    instance::fields(v);
    v.field("anim_speed", anim_speed);
}

} // namespace rf
