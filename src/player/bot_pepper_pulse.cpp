// Pepper Pulse: orange all over; a quick fixed throw.
#include "player/bot_pepper_pulse.hpp"

#include "platform/engine.hpp"

namespace rf {

void bot_pepper_pulse::on_create() {
    bot_template_1::on_create();
    if (destroyed()) return;
    paint({254, 128, 24});
    arm_weapon(engine::tick_rate * 0.025);
}

void bot_pepper_pulse::on_timer(int n) {
    bot_template_1::on_timer(n);
    if (n == throw_timer) throw_cycle_step();
}

} // namespace rf
