// The title screen's shop button..
#include "ui/btn_shop.hpp"

#include "director/control_game.hpp"
#include "director/game.hpp"

namespace rf {

void btn_shop::on_create() {
    button::on_create();
    set_icon("icon_shop", white);
    btn_name = "shop";
}

void btn_shop::action() {
    if (control_game* d = game_of(*this).director()) d->state = "shop";
}

} // namespace rf
