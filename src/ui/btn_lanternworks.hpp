// The title screen's web-shop button: opens the maker's shop page.
#pragma once

#include "ui/button.hpp"

#include <string>
#include <string_view>

namespace rf {

// The address the button opens for the configured one (config/build.cfg, web_shop_address): a
// shop's site gets the game's page on it; a bare file name is a page of the game's own, beside
// the page in the browser and installed with the game on the desktop (the window resolves it).
std::string web_shop_url(std::string_view configured);

class btn_lanternworks : public button {
  public:
    static constexpr const char* kind_name_v = "btn_lanternworks";
    void on_create() override;

  protected:
    void action() override;
};

} // namespace rf
