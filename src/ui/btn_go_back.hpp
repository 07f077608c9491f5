// The game-over panel's back button: through the black cover to the title screen.
#pragma once

#include "ui/cover_button.hpp"

namespace rf {

class btn_go_back : public cover_button {
  public:
    static constexpr const char* kind_name_v = "btn_go_back";
    void on_create() override;

  protected:
    void leave() override;
};

} // namespace rf
