// The title screen's games-service button: opens the achievements screen.
#pragma once

#include "ui/button.hpp"

namespace rf {

class btn_gamecenter : public button {
  public:
    static constexpr const char* kind_name_v = "btn_gamecenter";
    void on_create() override;

  protected:
    void action() override;
};

} // namespace rf
