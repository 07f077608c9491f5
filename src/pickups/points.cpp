// The points pickup: pie, pizza, flashlight or soda, each worth its points times the multiplier.
#include "pickups/points.hpp"

#include "platform/num.hpp"
#include "records/achievements.hpp"
#include "records/save_file.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

#include <cmath>

namespace rf {

// Gives the shared pickup cycle its food and gadget rewards: choose_sprite sets a sprite together
// with its base worth, and collect multiplies that worth and adds it to the round. Pizzas are also
// counted in the save towards an achievement.
void points::on_create() {
    kind_frame_speed = 0;
    pickup::on_create();
    item_spawn_speed = 15;
}

void points::choose_sprite(game& gm) {
    if (!sprite_is("check")) return;
    struct choice {
        const char* sprite;
        double worth;
    };
    static constexpr choice choices[] = {
        {"pie", 550}, {"pizza", 450}, {"flashlight", 350}, {"soda", 250}};
    // The draw indexes the table directly, so its argument has to match the number of rows.
    const choice& c = choices[gm.rng.choose(4)];
    set_sprite_named(gm, c.sprite);
    points_value = c.worth;
}

std::string points::collect(game& gm, weapon& /*w*/) {
    round_state* d = gm.round();
    if (d) {
        // Overwrites the base worth: a pizza at multiplier 2 turns 450 into 900. The next
        // choose_sprite sets it afresh, so multipliers do not pile up.
        points_value *= d->multiplier;
        d->points += points_value;
    }
    if (sprite_is("pizza")) {
        double pizzas = 0;
        {
            const sc_bracket bracket(gm.save);
            pizzas = sc_inc(gm.save, "items", "pizza", 1);
        }
        if (gs_status(gm, "Cowabunga!") == 0 && num::ge(pizzas, pizzas_for_achievement))
            gs_post(gm, "Cowabunga!", 100);
    }
    say(gm, std::string("+").append(num::to_text(std::round(points_value))));
    return "item_pickup";
}

void points::fields(field_visitor& v) {
    pickup::fields(v);
    v.field("points", points_value);
}

} // namespace rf
