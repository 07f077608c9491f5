// The animated glow behind the skyline; it stands still in a paused game.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class back_effect_back : public instance {
  public:
    static constexpr const char* kind_name_v = "back_effect_back";
    static constexpr bool held_in_pause = true;
    void on_create() override;
    void fields(field_visitor& v) override;

    double anim_speed = 0.1; // frames per tick while the game runs
};

} // namespace rf
