// The title screen's shop button.
#pragma once

#include "ui/button.hpp"

namespace rf {

class btn_shop : public button {
  public:
    static constexpr const char* kind_name_v = "btn_shop";
    void on_create() override;

  protected:
    void action() override;
};

} // namespace rf
