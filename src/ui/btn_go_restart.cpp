// The restart button.
#include "ui/btn_go_restart.hpp"

#include "world/game.hpp"

namespace rf {

void btn_go_restart::on_create() {
    cover_button::on_create();
    set_icon("icon_arrow", green);
    btn_name = "restart";
}

// The director keeps hasBeenPlayedOnce at 1, so the new room goes straight into a round.
void btn_go_restart::leave() {
    game_of(*this).world.request_restart();
}

} // namespace rf
