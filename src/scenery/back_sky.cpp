// The sky: the far layer (frame 1) with the near skyline (frame 0) over it.
#include "scenery/back_sky.hpp"

#include "world/game.hpp"

namespace rf {

void back_sky::on_create() {
    set_sprite(game_of(*this).sprites.get("back_sky"));
    frame_speed = 0;
    depth = 10000;
}

void back_sky::on_draw(canvas& c) {
    c.sprite(get_sprite(), 1, x, y, xscale, yscale, angle, tint, alpha);
    c.sprite(get_sprite(), 0, x, y, xscale, yscale, angle, tint, alpha);
}

} // namespace rf
