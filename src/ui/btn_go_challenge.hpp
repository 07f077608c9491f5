// The game-over panel's games-service button.
#pragma once

#include "ui/button.hpp"

namespace rf {

class btn_go_challenge : public button {
  public:
    static constexpr const char* kind_name_v = "btn_go_challenge";
    void on_create() override;

  protected:
    void action() override;
};

} // namespace rf
