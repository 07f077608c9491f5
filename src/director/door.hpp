// The building's door in the intro: opens, lets the bot in, closes, and sends the camera up.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class door : public instance {
  public:
    static constexpr const char* kind_name_v = "door";
    static constexpr int hold_timer = 0;

    void on_create() override;
    void on_step() override;
    void on_timer(int n) override;
    void on_animation_end() override;
    void fields(field_visitor& v) override;

    int animate = 0; // the director sets it to start the door
    double animate_speed = 0.6;
    int set = 0;  // the door has started
    int open = 1; // 1 until the opening has played to its end
};

} // namespace rf
