// The street prop: a steady animation that no pause stops.
#include "scenery/bottom_prop.hpp"

#include "world/game.hpp"

namespace rf {

void bottom_prop::on_create() {
    set_sprite(game_of(*this).sprites.get("bottom_prop"));
    frame_speed = 0.15;
    depth = 3900;
}

} // namespace rf
