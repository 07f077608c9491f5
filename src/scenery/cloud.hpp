// A cloud drifting across the sky; the director creates them during a round.
#pragma once

#include "platform/instance.hpp"

#include <string>

namespace rf {

class cloud : public instance {
  public:
    static constexpr const char* kind_name_v = "cloud";
    static constexpr bool held_in_pause = true;
    void on_create() override;
    void on_step() override;
    void on_outside_view() override;
    void fields(field_visitor& v) override;

    double spd = 0.25;           // units per tick
    std::string cloud_direction; // "left" or "right", set by the director right after creation
};

} // namespace rf
