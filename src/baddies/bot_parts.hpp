// Debris: one part of a destroyed baddie, flung off in a random direction and falling.
#pragma once

#include "platform/instance.hpp"

#include <string>

namespace rf {

class game;

class bot_parts : public instance {
  public:
    static constexpr const char* kind_name_v = "bot_parts";
    static constexpr double draw_depth = -100; // in front of the baddies still flying
    static constexpr double launch_speed = 6;
    static constexpr double fall = 0.3;
    static constexpr bool held_in_pause = true;

    // Flings one part of the given sprite and tint from (x, y).
    static void spawn(game& gm, double x, double y, const std::string& sprite, rf::color tint);

    void on_create() override;
    void on_outside_view() override;
    void fields(field_visitor& v) override;
};

} // namespace rf
