// The title screen's games-service button.
#include "ui/btn_gamecenter.hpp"

#include "ui/screens.hpp"
#include "world/game.hpp"

namespace rf {

void btn_gamecenter::on_create() {
    button::on_create();
    set_icon("icon_games", white);
    btn_name = "achievements";
}

void btn_gamecenter::action() {
    ui_show_achievements(game_of(*this));
}

} // namespace rf
