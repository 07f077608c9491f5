// The item pickup: boot (speed), reload (throw rate) or coin, which the player's state limits.
#include "pickups/item.hpp"

#include "platform/num.hpp"
#include "player/player.hpp"
#include "records/achievements.hpp"
#include "records/save_file.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

// Gives the shared pickup cycle its coin, boot and reload effects: choose_sprite picks a look
// while the pickup is still unseen, and collect later reads that look back to decide the effect.
// kind_frame_speed has to be set before pickup::on_create runs, because that copies it into
// frame_speed.
void item::on_create() {
    kind_frame_speed = 0.3;
    pickup::on_create();
    item_spawn_speed = 5;
}

void item::show_coin(game& gm) {
    set_sprite_named(gm, "item_coin");
    rotate_speed = 0; // the coin spins in its frames, not on screen
    angle = 0;
}

void item::choose_sprite(game& gm) {
    // The cycle puts "check" back at each restart, so another sprite here means this appearance
    // has already been decided.
    if (!sprite_is("check")) return;
    const player* p = gm.world.first<player>();
    switch (gm.rng.choose(3)) {
    case 0:
        // The limit counts here, not at collection: at spd 4.5 a boot can still be offered, at 5 a
        // coin takes its place. With no player the result is a coin too.
        if (p && num::lt(p->spd, spd_limit)) {
            set_sprite_named(gm, "boot");
            rotate_speed = rotate_speed_default;
        } else {
            show_coin(gm);
        }
        break;
    case 1:
        if (p && num::lt(p->reload, reload_limit)) {
            set_sprite_named(gm, "reload");
            rotate_speed = rotate_speed_default;
        } else {
            show_coin(gm);
        }
        break;
    default:
        show_coin(gm);
        break;
    }
}

std::string item::collect(game& gm, weapon& /*w*/) {
    round_state* d = gm.round();
    player* p = gm.world.first<player>();
    if (sprite_is("boot")) {
        if (p) p->spd += 0.5;
        say(gm, "+speed");
        return "item_pickup";
    }
    if (sprite_is("reload")) {
        if (p) p->reload += 1;
        say(gm, "-reload");
        return "item_pickup";
    }
    // A multiplier of 3 makes the coin worth 3, in the save and in the round; without a round it
    // is worth 1.
    const double multiplier = d ? d->multiplier : 1;
    if (gs_status(gm, "Hey Ya!") == 0 && num::ge(multiplier, hey_ya_multiplier))
        gs_post(gm, "Hey Ya!", 100);
    {
        const sc_bracket bracket(gm.save);
        gm.glob.coins = sc_inc(gm.save, "currency", "coins", multiplier);
    }
    if (d) d->coins_collected += multiplier;
    say(gm, std::string("+").append(num::to_text(multiplier)).append(" coins"));
    return "coin_pickup";
}

} // namespace rf
