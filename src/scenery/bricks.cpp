// Brick patches: each shows one of the patch shapes, chosen at random and held.
#include "scenery/bricks.hpp"

#include "world/game.hpp"

namespace rf {

void bricks::on_create() {
    game& gm = game_of(*this);
    set_sprite(gm.sprites.get("bricks"));
    frame_speed = 0;
    frame = static_cast<double>(gm.rng.integer(0, frame_count() - 1));
    depth = 4050; // behind the windows
}

} // namespace rf
