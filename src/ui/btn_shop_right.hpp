// The shop's next-character button.
#pragma once

#include "ui/button.hpp"

namespace rf {

class btn_shop_right : public button {
  public:
    static constexpr const char* kind_name_v = "btn_shop_right";
    void on_create() override;

  protected:
    void action() override;
};

} // namespace rf
