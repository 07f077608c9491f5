// The pause panel's resume button.
#pragma once

#include "ui/button.hpp"

namespace rf {

class btn_p_resume : public button {
  public:
    static constexpr const char* kind_name_v = "btn_p_resume";
    void on_create() override;

  protected:
    void action() override;
};

} // namespace rf
