// The player's bot: fields every character shares, touch and keyboard controls, throws, death.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class game;

class player : public instance {
  public:
    static constexpr const char* kind_name_v = "player";

    static constexpr int throw_timer = 0;
    static constexpr double roof_depth = 100;
    static constexpr double street_depth = 10; // in front of the door, which hides a bot at 100
    static constexpr bool held_in_pause = true;

    void on_create() override;
    void on_step() override;
    void on_draw(canvas&) override {} // the character kinds draw the rig
    void on_outside_view() override;
    void fields(field_visitor& v) override;

    // A throw starts here and runs as the character's throw cycle from the next tick.
    void start_throw();

    double spd = 2;
    int can_throw = 1;
    double reload = 0;
    double reload_default = 0.25;
    double reload_multiplier = 0.1;
    int click_move_touch = -1;
    int click_move_touch_old = -1;
    double laser = 0;
    int die = 0;
    int dead = 0;
    int tutorial = 1;

  private:
    void touch_controls(game& gm, double roof_y);
    void keyboard_controls(game& gm);
};

} // namespace rf
