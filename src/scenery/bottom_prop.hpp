// The animated prop at street level; it animates even in a paused game.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class bottom_prop : public instance {
  public:
    static constexpr const char* kind_name_v = "bottom_prop";
    void on_create() override;
};

} // namespace rf
