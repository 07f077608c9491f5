// The title screen's web-shop button.
#include "ui/btn_lanternworks.hpp"

#include "build_config.hpp"
#include "world/game.hpp"

#include <string>

namespace rf {

// Sets up the button's look and name, and on a press opens the address that web_shop_url builds.
void btn_lanternworks::on_create() {
    button::on_create();
    set_icon("icon_web", white);
    btn_name = "website";
}

std::string web_shop_url(std::string_view configured) {
    std::string url(configured);
    // Only an address with a scheme gets the path; "shop.html" comes back unchanged.
    if (url.find("://") != std::string::npos) url.append("/brand/rivetfall/?_=14");
    return url;
}

void btn_lanternworks::action() {
    game_of(*this).browser->open(web_shop_url(build_config::web_shop_address));
}

} // namespace rf
