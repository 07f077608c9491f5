// Clouds: drift sideways unless paused, and count themselves off once they have crossed the view.
#include "scenery/cloud.hpp"

#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

void cloud::on_create() {
    game& gm = game_of(*this);
    alpha = gm.rng.range(0.5, 0.75);
    set_sprite(gm.sprites.get(gm.rng.choose(2) == 0 ? "cloud_1" : "cloud_2"));
    spd = gm.rng.range(0.25, 0.5);
    frame_speed = 0;
    depth = 8000; // in front of the sky and its glow, behind the facade
}

void cloud::on_step() {
    if (cloud_direction == "right")
        x += spd;
    else
        x -= spd;
}

void cloud::on_outside_view() {
    game& gm = game_of(*this);
    box b = collision_box();
    // Still waiting off-screen on the side it comes from: leave it be.
    bool gone = cloud_direction == "right" ? b.left > gm.cam.right() : b.right < gm.cam.x;
    if (!gone) return;
    if (round_state* d = gm.round()) d->clouds -= 1;
    gm.world.destroy(*this);
}

void cloud::fields(field_visitor& v) {
    instance::fields(v);
    v.field("spd", spd);
    v.field("cloud_direction", cloud_direction);
}

} // namespace rf
