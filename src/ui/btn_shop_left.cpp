// The shop's previous-character button..
#include "ui/btn_shop_left.hpp"

#include "player/roster.hpp"
#include "world/game.hpp"

namespace rf {

// Steps the shop one character back; the scale of -1 mirrors the arrow that btn_shop_right shows
// unmirrored.
void btn_shop_left::on_create() {
    button::on_create();
    set_icon("icon_arrow", blue, -1);
    btn_name = "shop left";
}

void btn_shop_left::action() {
    rf_character_change(game_of(*this), "left");
}

} // namespace rf
