// The title screen's play button: starts the intro.
#pragma once

#include "ui/button.hpp"

namespace rf {

class btn_play : public button {
  public:
    static constexpr const char* kind_name_v = "btn_play";
    void on_create() override;

  protected:
    void action() override;
};

} // namespace rf
