// The pause panel's resume button..
#include "ui/btn_p_resume.hpp"

#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

// Resuming is only requested here, through the round's state.
void btn_p_resume::on_create() {
    button::on_create();
    set_icon("icon_arrow", green);
    btn_name = "unpause";
    rest_on_panel_row();
}

void btn_p_resume::action() {
    // Without a round the press has no effect beyond its click.
    if (round_state* d = game_of(*this).round()) d->state.post(game_request::unpause);
}

} // namespace rf
