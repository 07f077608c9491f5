// The shop's next-character button..
#include "ui/btn_shop_right.hpp"

#include "player/roster.hpp"
#include "world/game.hpp"

namespace rf {

// Steps the shop one character forward, the counterpart of btn_shop_left with the same call and
// the opposite direction.
void btn_shop_right::on_create() {
    button::on_create();
    set_icon("icon_arrow", blue);
    btn_name = "shop right";
}

void btn_shop_right::action() {
    rf_character_change(game_of(*this), "right");
}

} // namespace rf
