// The hurt flash: lasts a tenth of a second whatever else is going on.
#include "pickups/hurt.hpp"

#include "world/game.hpp"

namespace rf {

void hurt::on_create() {
    depth = draw_depth;
    set_timer(life_timer, 0.1 * engine::tick_rate);
}

void hurt::on_timer(int n) {
    if (n == life_timer) game_of(*this).world.destroy(*this);
}

void hurt::on_draw(canvas& c) {
    game& gm = game_of(*this);
    // The whole room, so the veil covers the view wherever the camera stands.
    c.rect(0, 0, gm.world.width(), gm.world.height(), color{255, 0, 0}, 0.5);
}

} // namespace rf
