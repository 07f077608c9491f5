// The thrown bag's fall, explosion, miss and the hit/miss count it leaves behind.
#include "player/weapon_bag.hpp"

#include "platform/num.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"
#include "world/score.hpp"

#include <cmath>

namespace rf {

// Drives a thrown bag from its fall to an explosion or a miss, with the current sprite as the
// state that the steps, the animation end and the final count go by. Once destroy is 1, the next
// step swaps in the explosion, and the end of that animation removes the bag. A bag that leaves
// the view first costs multiplier and counts as a miss.
void weapon_bag::on_create() {
    weapon::on_create();
    game& gm = game_of(*this);
    spd = 5;
    multi_remove = 0;
    set_sprite(gm.sprites.get("weapon_bag_rotate"));
    frame = 0;
    anim_speed = spin_speed;
    frame_speed = anim_speed;
    xscale = yscale = 1;
    depth = falling_depth;
}

bool weapon_bag::exploding() const {
    return get_sprite() && get_sprite()->name == "explosion";
}

void weapon_bag::on_step() {
    game& gm = game_of(*this);
    if (!exploding()) y += spd;
    // The sprite test lets this run once: destroy stays 1, and without the test each step would
    // restart the explosion and its sound.
    if (destroy == 1 && !exploding()) {
        depth = exploding_depth;
        anim_speed = frame_speed = explode_speed;
        set_sprite(gm.sprites.get("explosion"));
        frame = 0;
        gm.sound.play("explosion", 65, false, gm.glob.audio_sound_effects_volume);
    }
}

void weapon_bag::on_animation_end() {
    game& gm = game_of(*this);
    if (exploding()) {
        gm.world.destroy(*this);
        return;
    }
    if (get_sprite() && get_sprite()->name == "weapon_bag_rotate") {
        set_sprite(gm.sprites.get("weapon_bag"));
        frame = 0;
    }
}

void weapon_bag::on_outside_view() {
    // An explosion stands where it went off; only a bag still in flight can fall off the screen.
    if (exploding()) return;
    game& gm = game_of(*this);
    round_state* d = gm.round();
    if (!d) return;
    // A miss costs a quarter of the multiplier, rounded up: 10 gives 2.5, so 3 are lost and 7
    // remain. A multiplier of 1 loses nothing.
    multi_remove = num::eq(d->multiplier, 1) ? 0 : std::ceil(d->multiplier / 4 - num::tolerance);
    score& label = gm.world.create<score>(x, y - 20);
    label.s_text = std::string("-").append(num::to_text(multi_remove)).append(" multiplier");
    label.color = {232, 3, 3};
    d->multiplier -= multi_remove;
    gm.world.destroy(*this);
}

void weapon_bag::on_destroy() {
    round_state* d = game_of(*this).round();
    if (!d) return;
    if (exploding())
        d->weapon_hit += 1;
    else
        d->weapon_miss += 1;
}

void weapon_bag::fields(field_visitor& v) {
    weapon::fields(v);
    v.field("spd", spd);
    v.field("multi_remove", multi_remove);
}

} // namespace rf
