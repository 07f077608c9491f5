// The title screen's play button.
#include "ui/btn_play.hpp"

#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

// Starts the intro by posting a request to the round, and stands higher than the other buttons.
void btn_play::on_create() {
    button::on_create();
    set_look("btn_play_body", "btn_play_cap_left", "btn_play_cap_right");
    set_icon("icon_arrow", green);
    btn_name = "play";
    game& gm = game_of(*this);
    // With cam.y 0 and cam.h 480: hidden at 580, shown at 390.
    btn_y_hide = gm.cam.y + gm.cam.h + 100;
    set_shown_y(gm.cam.y + gm.cam.h - 90);
}

void btn_play::action() {
    if (round_state* d = game_of(*this).round()) d->state.post(game_request::cinematic);
}

} // namespace rf
