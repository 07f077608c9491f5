// The cat: its tail and ears move at half a frame per tick while the game runs.
#include "scenery/cat.hpp"

#include "world/game.hpp"

namespace rf {

void cat::on_create() {
    set_sprite(game_of(*this).sprites.get("cat"));
    tint = {44, 148, 224};
    frame_speed = 0.5;
    depth = 3900; // in front of the window whose ledge it sits on
}

void cat::on_draw(canvas& c) {
    game& gm = game_of(*this);
    c.sprite(get_sprite(), frame, x, y, xscale, yscale, angle, tint, alpha);
    c.sprite(gm.sprites.get("cat_eyes"), 0, x, y);
}

} // namespace rf
