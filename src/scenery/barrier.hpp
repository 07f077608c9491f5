// The electric fence across the facade: its charge, its hit animation and the sprite by charge.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class barrier : public instance {
  public:
    static constexpr const char* kind_name_v = "barrier";
    static constexpr int sprite_timer = 0;
    static constexpr int passes_per_hit = 3;

    void on_create() override;
    void on_step() override;
    void on_timer(int n) override;
    void on_animation_end() override;
    void fields(field_visitor& v) override;

    // Takes the sprite for the energy as it stands one tick from now (the repair calls this).
    void request_sprite_update() { set_timer(sprite_timer, 1); }
    // The sprite name that shows a charge of `energy` (6 = full, 0 = dead).
    static const char* sprite_for_energy(int energy);

    int energy = 6;
    int energy_max = 6;
    int is_hit = 0;     // a baddie sets it (and lowers energy) when it meets a charged fence
    int loop_count = 0; // passes of the hit animation over its last frame
};

class barrier_fence_1 : public barrier {
  public:
    static constexpr const char* kind_name_v = "barrier_fence_1";
    void on_create() override;
};

} // namespace rf
