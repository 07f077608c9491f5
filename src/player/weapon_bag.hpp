// The thrown bag: spins, falls, explodes on what it touches or misses off the bottom of the screen.
#pragma once

#include "player/weapon.hpp"

namespace rf {

class weapon_bag : public weapon {
  public:
    static constexpr const char* kind_name_v = "weapon_bag";

    static constexpr double falling_depth = -1000; // in front of the baddies and pickups
    static constexpr double exploding_depth = -1750;
    static constexpr double spin_speed = 0.6;
    static constexpr double explode_speed = 0.4;
    static constexpr bool held_in_pause = true;

    void on_create() override;
    void on_step() override;
    void on_outside_view() override;
    void on_animation_end() override;
    void on_destroy() override;
    void fields(field_visitor& v) override;

    bool exploding() const;

    double spd = 5;
    double multi_remove = 0;
    double anim_speed = spin_speed; // the animation speed of the picture it shows
};

} // namespace rf
