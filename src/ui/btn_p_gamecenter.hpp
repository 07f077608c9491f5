// The pause panel's games-service button.
#pragma once

#include "ui/button.hpp"

namespace rf {

class btn_p_gamecenter : public button {
  public:
    static constexpr const char* kind_name_v = "btn_p_gamecenter";
    void on_create() override;

  protected:
    void action() override;
};

} // namespace rf
