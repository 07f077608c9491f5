// The hurt flash: a brief red veil over the whole room.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class hurt : public instance {
  public:
    static constexpr const char* kind_name_v = "hurt";
    static constexpr int life_timer = 0;
    static constexpr double draw_depth = -4000; // over the floating labels too

    void on_create() override;
    void on_timer(int n) override;
    void on_draw(canvas& c) override;
};

} // namespace rf
