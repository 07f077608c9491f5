// The hint hands: looping animations the director creates with the tutorial and removes after it.
#include "director/ui_gesture.hpp"

#include "director/control_game.hpp"
#include "world/game.hpp"

#include <algorithm>

namespace rf {

void ui_gesture::start(const char* sprite_name) {
    set_sprite(game_of(*this).sprites.get(sprite_name));
    frame_speed = 0.1;
    depth = -100001; // above the director's dimming
}

void ui_gesture::on_draw(canvas& c) {
    game& gm = game_of(*this);
    double a = alpha;
    // The black cover is the director's, drawn under this hand: fade the hand with it.
    if (const round_state* d = gm.round(); d && d->ui_fade != cover_fade::rest)
        a *= 1 - std::clamp(d->ui_fade_alpha, 0.0, 1.0);
    c.sprite(get_sprite(), frame, x, y, xscale, yscale, angle, tint, a);
}

} // namespace rf
