// The game-over panel's restart button: through the black cover into a new round.
#pragma once

#include "ui/cover_button.hpp"

namespace rf {

class btn_go_restart : public cover_button {
  public:
    static constexpr const char* kind_name_v = "btn_go_restart";
    void on_create() override;

  protected:
    void leave() override;
};

} // namespace rf
