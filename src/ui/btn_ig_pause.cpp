// The in-game pause button.
#include "ui/btn_ig_pause.hpp"

#include "player/player.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

void btn_ig_pause::on_create() {
    button::on_create();
    set_look("btn_ig_body", "btn_ig_cap_left", "btn_ig_cap_right");
    set_icon("icon_pause", blue);
    btn_name = "pause";
    btn_y_hide = y;
    set_shown_y(y);
    reset_throw = 0;
    state.post(ui_request::show); // it stands where it was made and appears in its first step
}

void btn_ig_pause::button_step() {
    game& gm = game_of(*this);
    round_state* d = gm.round();
    if (!d) return;
    player* p = gm.world.first<player>();
    alpha = d->ui_opacity_in_game;
    if (p && p->dead == 1) {
        btn_disable = 1;
        return;
    }
    // A release above the roof line throws; holding the throw back keeps a tap on this button
    // from also throwing a bag.
    if (pressed == 1 && p && p->can_throw == 1) {
        reset_throw = 1;
        p->can_throw = 0;
    }
    if (pressed == 0 && btn_action == 0 && reset_throw == 1) {
        reset_throw = 0;
        if (p) p->can_throw = 1;
    }
    if (btn_action == 1) {
        btn_action = 0;
        btn_disable = 1;
        // The climbing camera of the intro brings the button into reach; a pause then would
        // stop the intro for good, so it is not asked for until the intro has handed over.
        if (!d->state.is(game_state::cinematic_playing) &&
            !d->state.pending(game_request::cinematic_ended))
            d->state.post(game_request::pause);
        if (reset_throw == 1) {
            reset_throw = 0;
            if (p) p->can_throw = 1;
        }
    }
    if (btn_disable == 1 && d->pause == 0 && !d->state.pending(game_request::pause) &&
        !d->state.is(game_state::paused))
        btn_disable = 0;
}

void btn_ig_pause::fields(field_visitor& v) {
    button::fields(v);
    v.field("reset_throw", reset_throw);
}

} // namespace rf
