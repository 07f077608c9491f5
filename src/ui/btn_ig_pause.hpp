// The in-game pause button in the top-left corner of the play screen.
#pragma once

#include "ui/button.hpp"

namespace rf {

class btn_ig_pause : public button {
  public:
    static constexpr const char* kind_name_v = "btn_ig_pause";
    void on_create() override;
    void fields(field_visitor& v) override;

    int reset_throw = 0; // 1 while the button holds back the player's throw

  protected:
    void button_step() override;
};

} // namespace rf
