// The shop's middle button: buys the shown character, or chooses it once it is unlocked.
#pragma once

#include "ui/button.hpp"

namespace rf {

class btn_shop_middle : public button {
  public:
    static constexpr const char* kind_name_v = "btn_shop_middle";
    void on_create() override;

  protected:
    void button_step() override;
    void action() override;

  private:
    void update_look();
};

} // namespace rf
