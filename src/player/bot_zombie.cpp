// Zombie: pale blue-grey with a torn chest plate and a bloody mouth; throws like Mr Mayor.
#include "player/bot_zombie.hpp"

#include "platform/engine.hpp"

namespace rf {

void bot_zombie::on_create() {
    bot_template_1::on_create();
    if (destroyed()) return;
    paint({131, 170, 171});
    bot_part_panel = "bot_panel_zombie";
    bot_part_panel_color = white;
    reload_default = 0.035;
    reload_multiplier = 0.02;
    arm_weapon(engine::tick_rate * reload_default - reload * reload_multiplier);
}

void bot_zombie::on_timer(int n) {
    bot_template_1::on_timer(n);
    if (n != throw_timer) return;
    refresh_reload_delay();
    throw_cycle_step();
}

void bot_zombie::add_extras(std::vector<rig_piece>& out) const {
    out.push_back({"mouth_blood", "bot_mouth_blood", x, bot_part_head_y - 2, white, 0, 1});
}

} // namespace rf
