// The title screen's shop button..
#include "ui/btn_shop.hpp"

#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

void btn_shop::on_create() {
    button::on_create();
    set_icon("icon_shop", white);
    btn_name = "shop";
}

void btn_shop::action() {
    if (round_state* d = game_of(*this).round()) d->state.post(game_request::shop);
}

} // namespace rf
