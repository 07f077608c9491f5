// The back and restart buttons' wait for the black cover.
#include "ui/cover_button.hpp"

#include "platform/num.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

void cover_button::on_create() {
    button::on_create();
    btn_action_fade = 0;
    rest_on_panel_row();
}

void cover_button::action() {
    round_state* d = game_of(*this).round();
    if (!d || btn_action_fade != 0) return; // a second press only clicks
    btn_action_fade = 1;
    d->ui_fade = cover_fade::out;
    d->ui_fade_alpha = 0;
}

void cover_button::button_step() {
    button::button_step();
    round_state* d = game_of(*this).round();
    if (d && btn_action_fade == 1 && num::ge(d->ui_fade_alpha, 1)) {
        d->ui_fade = cover_fade::in;
        leave();
    }
}

void cover_button::fields(field_visitor& v) {
    button::fields(v);
    v.field("btn_action_fade", btn_action_fade);
}

} // namespace rf
