// Mr Mayor, the default hero: red all over, his throw quickens with every reload upgrade.
#include "player/bot_mr_mayor.hpp"

#include "platform/engine.hpp"

namespace rf {

void bot_mr_mayor::on_create() {
    bot_template_1::on_create();
    if (destroyed()) return;
    paint({223, 57, 82});
    reload_default = 0.035;
    reload_multiplier = 0.02;
    arm_weapon(engine::tick_rate * reload_default - reload * reload_multiplier);
}

void bot_mr_mayor::on_timer(int n) {
    bot_template_1::on_timer(n);
    if (n != throw_timer) return;
    refresh_reload_delay();
    throw_cycle_step();
}

} // namespace rf
