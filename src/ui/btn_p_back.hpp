// The pause panel's back button: the game-over panel's back button under another name.
#pragma once

#include "ui/btn_go_back.hpp"

namespace rf {

class btn_p_back : public btn_go_back {
  public:
    static constexpr const char* kind_name_v = "btn_p_back";
};

} // namespace rf
