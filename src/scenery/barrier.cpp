// The electric fence: a hit plays the weakened sprite three times over, and the fence never pauses.
#include "scenery/barrier.hpp"

#include "world/game.hpp"

#include <algorithm>

namespace rf {

const char* barrier::sprite_for_energy(int e) {
    static const char* names[] = {"fence_electric_7", "fence_electric_6", "fence_electric_5",
                                  "fence_electric_4", "fence_electric_3", "fence_electric_2",
                                  "fence_electric_1"};
    return names[std::clamp(e, 0, 6)];
}

void barrier::on_create() {
    energy = 6;
    energy_max = 6;
    is_hit = 0;
    loop_count = 0;
    frame_speed = 0;
}

// The pause flag is deliberately not read: a hit plays on, and can end, in a paused game.
void barrier::on_step() {
    if (is_hit != 1) return;
    frame_speed = 0.5;
    if (loop_count == 0) {
        request_sprite_update();
    } else if (loop_count >= passes_per_hit) {
        is_hit = 0;
        loop_count = 0;
        frame_speed = 0;
    }
}

void barrier::on_timer(int n) {
    if (n == sprite_timer) set_sprite(game_of(*this).sprites.get(sprite_for_energy(energy)));
}

void barrier::on_animation_end() {
    ++loop_count;
}

void barrier::fields(field_visitor& v) {
    instance::fields(v);
    v.field("energy", energy);
    v.field("energy_max", energy_max);
    v.field("is_hit", is_hit);
    v.field("loop_count", loop_count);
    v.read_only("sprite_timer", countdown(sprite_timer));
}

void barrier_fence_1::on_create() {
    barrier::on_create();
    set_sprite(game_of(*this).sprites.get("fence_electric_1"));
    depth = 2900; // over the facade and the roof edge, behind the bot and the baddies
}

} // namespace rf
