// The game-over panel's games-service button..
#include "ui/btn_go_challenge.hpp"

#include "ui/screens.hpp"
#include "world/game.hpp"

namespace rf {

// A release on the button opens the achievements screen from the game-over panel, through button's
// step and action().
void btn_go_challenge::on_create() {
    button::on_create();
    set_icon("icon_games", white);
    btn_name = "game center game over";
    rest_on_panel_row();
}

void btn_go_challenge::action() {
    ui_show_achievements(game_of(*this));
}

} // namespace rf
