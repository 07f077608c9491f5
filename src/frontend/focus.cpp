// Focus-loss pause.
#include "frontend/focus.hpp"

#include "player/player.hpp"
#include "ui/btn_ig_pause.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

bool request_focus_pause(game& gm) {
    round_state* d = gm.round();
    if (!d || d->isOnTitleScreen == 1 || d->pause == 1) return false;
    if (d->state.is(game_state::cinematic_playing) ||
        d->state.pending(game_request::cinematic_ended) || d->state.pending(game_request::pause) ||
        d->state.is(game_state::paused))
        return false;
    auto* b = gm.world.get<btn_ig_pause>(d->btn_ig_pause);
    if (!b || b->btn_disable == 1) return false;
    player* p = gm.world.first<player>();
    if (!p || p->visible == 0 || p->tutorial == 1 || p->dead == 1) return false;
    b->btn_action = 1; // the button's own step asks for the pause, as after a tap on it
    return true;
}

} // namespace rf
