// The special pickup: freeze the baddies, repair the fence, aim assist, or a sevenfold explosion.
#include "pickups/special.hpp"

#include "baddies/baddie.hpp"
#include "platform/num.hpp"
#include "player/player.hpp"
#include "player/weapon.hpp"
#include "scenery/barrier.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

// Offers a freeze, a fence repair, aim assist or a nuke, and applies it to the baddies, the
// barrier, the player or the weapon that hit it. As with the other pickups, the sprite set by
// choose_sprite is what collect goes by.
void special::on_create() {
    kind_frame_speed = 0;
    pickup::on_create();
    item_spawn_speed = 10;
}

void special::choose_sprite(game& gm) {
    // Repeat the draw until an allowed case sets a sprite; freeze and aim assist always are.
    while (sprite_is("check")) {
        switch (gm.rng.choose(4)) {
        case 0:
            set_sprite_named(gm, "freeze");
            break;
        case 1:
            // A repair is offered only when a barrier exists and its energy differs from the
            // maximum; otherwise the sprite stays "check" and the loop draws again.
            if (const barrier* b = gm.world.first<barrier>(); b && b->energy != b->energy_max)
                set_sprite_named(gm, "repair");
            break;
        case 2:
            set_sprite_named(gm, "laser");
            break;
        default:
            if (const round_state* d = gm.round(); d && num::gt(d->bots_max, 2))
                set_sprite_named(gm, "nuke");
            break;
        }
    }
}

std::string special::collect(game& gm, weapon& w) {
    if (sprite_is("freeze")) {
        // Reaches the baddies present at this moment; this loop does nothing to those created
        // later.
        gm.world.each<baddie>([](baddie& b) {
            b.freeze = 1;
            b.frame_speed = 0;
        });
        say(gm, "+freeze");
    } else if (sprite_is("repair")) {
        if (barrier* b = gm.world.first<barrier>()) {
            b->energy += 1;
            b->request_sprite_update();
        }
        say(gm, "+repair");
    } else if (sprite_is("laser")) {
        // Set, not added: collecting with 4 seconds left gives 10, not 14.
        if (player* p = gm.world.first<player>()) p->laser = laser_seconds;
        say(gm, "+aim assist");
    } else if (sprite_is("nuke")) {
        w.xscale = w.yscale = nuke_scale;
        say(gm, "+nuke");
    }
    return "item_pickup";
}

} // namespace rf
