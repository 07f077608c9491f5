// Potted trees: a pot lower in the room is drawn in front of one higher up.
#include "scenery/tree_pot.hpp"

#include "world/game.hpp"

namespace rf {

void tree_pot::on_create() {
    set_sprite(game_of(*this).sprites.get("tree_pot"));
    frame_speed = 0;
    depth = -y;
}

} // namespace rf
