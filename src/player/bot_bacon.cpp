// Bacon Bot: white all over with a bacon face; throws like Mr Mayor.
#include "player/bot_bacon.hpp"

#include "platform/engine.hpp"

namespace rf {

void bot_bacon::on_create() {
    bot_template_1::on_create();
    if (destroyed()) return;
    paint(white);
    bot_part_eyes = "bot_eyes_bacon";
    bot_part_mouth = "bot_mouth_bacon";
    reload_default = 0.035;
    reload_multiplier = 0.02;
    arm_weapon(engine::tick_rate * reload_default - reload * reload_multiplier);
}

void bot_bacon::on_timer(int n) {
    bot_template_1::on_timer(n);
    if (n != throw_timer) return;
    refresh_reload_delay();
    throw_cycle_step();
}

} // namespace rf
