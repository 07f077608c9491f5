// The back button.
#include "ui/btn_go_back.hpp"

#include "services/ads.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

// With the cover black, clears the round's progress and sends the restarted world to the title
// screen.
void btn_go_back::on_create() {
    cover_button::on_create();
    set_icon("icon_arrow", blue, -1);
    btn_name = "back to main menu";
}

void btn_go_back::leave() {
    game& gm = game_of(*this);
    // Not null here: cover_button::button_step() calls leave() only with a round.
    round_state* d = gm.round();
    d->hasBeenPlayedOnce = 0;
    d->isOnTitleScreen = 1;
    d->state.enter(game_state::main_menu);
    gm.glob.cinematic = intro_phase::start;
    ad_banner_remove(gm);
    gm.world.request_restart();
}

} // namespace rf
