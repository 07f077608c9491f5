// The focus-loss pause, as the tick applies it.
#include "director/focus_pause.hpp"

#include "player/player.hpp"
#include "ui/btn_ig_pause.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

namespace {

btn_ig_pause* button_that_takes(game& gm) {
    round_state* d = gm.round();
    if (!d || d->isOnTitleScreen == 1 || d->pause == 1) return nullptr;
    if (d->state.is(game_state::cinematic_playing) ||
        d->state.pending(game_request::cinematic_ended) || d->state.pending(game_request::pause) ||
        d->state.is(game_state::paused))
        return nullptr;
    auto* b = gm.world.get<btn_ig_pause>(d->btn_ig_pause);
    if (!b || b->btn_disable == 1) return nullptr;
    player* p = gm.world.first<player>();
    if (!p || p->visible == 0 || p->tutorial == 1 || p->dead == 1) return nullptr;
    return b;
}

} // namespace

bool focus_pause_takes(game& gm) {
    return button_that_takes(gm) != nullptr;
}

void rf_focus_pause(game& gm) {
    // The button's own step asks for the pause, as after a tap on it.
    if (btn_ig_pause* b = button_that_takes(gm)) b->btn_action = 1;
}

} // namespace rf
