// Ms May: yellow with a pink neck, chest and hair bow; a quick fixed throw.
#include "player/bot_ms_may.hpp"

#include "platform/engine.hpp"

namespace rf {

void bot_ms_may::on_create() {
    bot_template_1::on_create();
    if (destroyed()) return;
    paint({255, 255, 0});
    bot_color_secondary = {255, 34, 167};
    bot_part_neck_color = bot_color_secondary;
    bot_part_panel = "bot_panel_ms_may";
    bot_part_panel_color = bot_color_secondary;
    arm_weapon(engine::tick_rate * 0.025);
}

void bot_ms_may::on_timer(int n) {
    bot_template_1::on_timer(n);
    if (n == throw_timer) throw_cycle_step();
}

void bot_ms_may::add_extras(std::vector<rig_piece>& out) const {
    out.push_back({"bow", "bot_bow", x + 14, bot_part_head_y - 24, bot_color_secondary, 0, 1});
}

void bot_ms_may::fields(field_visitor& v) {
    bot_template_1::fields(v);
    v.field("bot_color_secondary", bot_color_secondary);
}

} // namespace rf
