// The floating label that any kind pops up where something happened in play: big, shrinking,
// rising, fading. Registered with the pickups and effects.
#pragma once

#include "platform/instance.hpp"
#include "world/palette.hpp"

#include <string>

namespace rf {

class score : public instance {
  public:
    static constexpr const char* kind_name_v = "score";
    static constexpr rf::color green = game_green;
    static constexpr double draw_depth = -3000; // over everything in play, under the HUD
    static constexpr bool held_in_pause = true;

    void on_create() override;
    void on_step() override;
    void on_draw(canvas& c) override;
    void fields(field_visitor& v) override;

    std::string s_text;      // set by the creator right after creating the label
    rf::color color = green; // fill colour; the outline is always black
    double scale = 2.25;     // one factor for both axes
};

} // namespace rf
