// The base of every pickup: placement on the building face, the unseen wait, growing in,
// spinning, staying, shrinking away, the burst when collected, and starting over.
#pragma once

#include "platform/instance.hpp"

#include <string>

namespace rf {

class game;
class weapon;

class pickup : public instance {
  public:
    static constexpr const char* kind_name_v = "pickup";
    static constexpr int spawn_timer = 0;
    static constexpr double placed_depth = -2500;
    static constexpr bool held_in_pause = true;

    void on_create() override;
    void on_step() override;
    void on_timer(int n) override;
    void on_overlap(instance& other) override;
    // While unseen or bursting a pickup takes the room of its full-size sprite, so that waiting
    // pickups keep clear of where the others stand or will appear; otherwise its drawn size.
    box collision_box() const override;
    void fields(field_visitor& v) override;

    double kind_frame_speed = 0;   // the kind's animation speed, set before this creation runs
    double item_spawn_speed = 5;   // seconds unseen before each appearance
    double item_spawn_offset = 20; // margin from the edges of the building face
    double item_despawn_speed = 6; // seconds of stay before shrinking
    double rotate_speed_default = 3;
    double rotate_speed = 3;
    double depthExplode = -5000;
    int item_spawn = 1;         // 1: place again on the next tick
    int item_change_sprite = 0; // 1: the kind chooses its sprite this tick
    int triggered = 0;          // 1 from collection until it starts over
    double timer = 0;           // seconds left before shrinking
    double scale = 0;           // one factor for both axes
    void set_scale(double s) {
        scale = s;
        xscale = yscale = s;
    }

  protected:
    // The kind's effect on collection, by its sprite; returns the sound to play.
    virtual std::string collect(game& gm, weapon& w) = 0;
    // Runs after the base's part of each tick: the sprite choice.
    virtual void choose_sprite(game& gm) = 0;
    bool sprite_is(const char* name) const;
    void set_sprite_named(game& gm, const char* name);
    // A floating text at the pickup, in the default green.
    void say(game& gm, const std::string& text);

  private:
    void place_randomly(game& gm);
};

} // namespace rf
