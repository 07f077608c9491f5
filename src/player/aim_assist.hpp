// The aim-assist beam: a pulsing band from the roof line down under the bot while `laser` lasts.
#pragma once

#include "platform/instance.hpp"

#include <string>

namespace rf {

class aim_assist : public instance {
  public:
    static constexpr const char* kind_name_v = "aim_assist";

    static constexpr double beam_depth = 150; // behind the bot on the roof, in front of the facade
    static constexpr bool held_in_pause = true;

    void on_create() override;
    void on_step() override;
    void on_draw(canvas& c) override;
    void fields(field_visitor& v) override;

    double draw_width_half = 4;
    std::string animate_direction = "big";
    double animate_speed = 0.25;
};

} // namespace rf
