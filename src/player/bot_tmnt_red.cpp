// TMNT Red: green with a plastron, a shell, a belt and a red mask band; a quick fixed throw.
#include "player/bot_tmnt_red.hpp"

#include "platform/engine.hpp"

namespace rf {

void bot_tmnt_red::on_create() {
    bot_template_1::on_create();
    if (destroyed()) return;
    paint({0, 145, 77});
    bot_part_panel = "bot_panel_tmnt";
    bot_part_acc_headphones = "bot_headphones_tmnt";
    arm_weapon(engine::tick_rate * 0.025);
}

void bot_tmnt_red::on_timer(int n) {
    bot_template_1::on_timer(n);
    if (n == throw_timer) throw_cycle_step();
}

void bot_tmnt_red::add_extras(std::vector<rig_piece>& out) const {
    out.push_back({"shell", "bot_shell", x, y, {234, 216, 140}, 0, 1});
    out.push_back({"belt", "bot_belt", x, y + 3, white, 0, 1});
}

} // namespace rf
