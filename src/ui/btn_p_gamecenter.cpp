// The pause panel's games-service button..
#include "ui/btn_p_gamecenter.hpp"

#include "ui/screens.hpp"
#include "world/game.hpp"

namespace rf {

// A release on the button opens the achievements screen over the pause panel, through button's
// step and action().
void btn_p_gamecenter::on_create() {
    button::on_create();
    set_icon("icon_games", white);
    btn_name = "game center pause";
    rest_on_panel_row();
}

void btn_p_gamecenter::action() {
    ui_show_achievements(game_of(*this));
}

} // namespace rf
