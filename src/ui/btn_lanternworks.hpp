// The title screen's web-shop button: opens the maker's shop page.
#pragma once

#include "ui/button.hpp"

namespace rf {

class btn_lanternworks : public button {
  public:
    static constexpr const char* kind_name_v = "btn_lanternworks";
    void on_create() override;

  protected:
    void action() override;
};

} // namespace rf
