// The title screen's web-shop button.
#include "ui/btn_lanternworks.hpp"

#include "build_config.hpp"
#include "world/game.hpp"

#include <string>

namespace rf {

// A completed press opens the web shop in the browser, at the configured base address with a fixed
// path and query appended.
void btn_lanternworks::on_create() {
    button::on_create();
    set_icon("icon_web", white);
    btn_name = "website";
}

void btn_lanternworks::action() {
    game_of(*this).browser->open(std::string(build_config::web_shop_address) +
                                 "/brand/rivetfall/?_=14");
}

} // namespace rf
