// The player's bot: creation, the per-tick controls and the death of the bot.
#include "player/player.hpp"

#include "platform/num.hpp"
#include "player/aim_assist.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

#include <cmath>

namespace rf {

void player::on_create() {
    game& gm = game_of(*this);
    round_state* d = gm.round();
    double roof_y = d ? d->building_y1 : 288;
    if (d && d->hasBeenPlayedOnce == 1 && num::gt(y, roof_y)) {
        gm.world.destroy(*this);
        return;
    }
    spd = 2;
    can_throw = 1;
    reload = 0;
    reload_default = 0.25;
    reload_multiplier = 0.1;
    click_move_touch = -1;
    click_move_touch_old = -1;
    laser = 0;
    die = 0;
    dead = 0;
    tutorial = 1;
    // One beam serves the room: it follows whichever bot is the player, and a change of
    // character runs this creation again, which must not stack a second beam over the first.
    if (!gm.world.first<aim_assist>()) gm.world.create<aim_assist>(x, roof_y);
    depth = num::lt(y, roof_y) ? roof_depth : street_depth;
}

void player::start_throw() {
    can_throw = 0;
    set_timer(throw_timer, 1);
}

void player::on_step() {
    game& gm = game_of(*this);
    round_state* d = gm.round();
    if (!d) return;
    if (!visible || tutorial == 1) return;

    if (gm.glob.touch == 1)
        touch_controls(gm, d->building_y1);
    else
        keyboard_controls(gm);

    if (num::gt(laser, 0)) laser -= 1 / engine::tick_rate;

    if (die == 1 && dead == 0) {
        d->state.post(game_request::dead);
        visible = 0;
        dead = 1;
        if (music_cues* m = gm.music()) m->game_over = 1;
    }
}

void player::touch_controls(game& gm, double roof_y) {
    auto in_slide_zone = [&](const pointer_slot& p) { return num::gt(p.y, roof_y); };
    for (int i = 0; i < input_state::slots; ++i) {
        const pointer_slot& p = gm.input.pointer[static_cast<std::size_t>(i)];
        if (p.went_down && in_slide_zone(p)) {
            if (click_move_touch != -1 && click_move_touch_old == -1)
                click_move_touch_old = click_move_touch;
            click_move_touch = i;
        }
        if (p.went_up) {
            if (can_throw == 1 && !in_slide_zone(p)) start_throw();
            if (click_move_touch_old != -1 && i == click_move_touch) {
                click_move_touch = click_move_touch_old;
                click_move_touch_old = -1;
            } else if (i == click_move_touch) {
                click_move_touch = -1;
            }
        }
    }
    if (click_move_touch < 0 || click_move_touch >= input_state::slots) return;
    const pointer_slot& s = gm.input.pointer[static_cast<std::size_t>(click_move_touch)];
    if (!s.held || !in_slide_zone(s)) return;
    if (num::gt(s.x - x, spd))
        x += spd;
    else if (num::gt(x - s.x, spd))
        x -= spd;
}

void player::keyboard_controls(game& gm) {
    bool left = gm.input.held(key::left), right = gm.input.held(key::right);
    if (left && !right) x -= spd;
    if (right && !left) x += spd;
    // P holds the round still (the bot only steps while it runs); the pause panel's resume ends it.
    if (gm.input.released(key::p)) {
        if (round_state* d = gm.round()) d->pause = 1;
    }
    if (gm.input.released(key::space) && can_throw == 1) start_throw();
}

void player::on_outside_view() {
    round_state* d = game_of(*this).round();
    if (num::gt(y, d ? d->building_y1 : 288)) game_of(*this).world.destroy(*this);
}

void player::fields(field_visitor& v) {
    instance::fields(v);
    v.field("spd", spd);
    v.field("can_throw", can_throw);
    v.field("reload", reload);
    v.field("reload_default", reload_default);
    v.field("reload_multiplier", reload_multiplier);
    v.field("click_move_touch", click_move_touch);
    v.field("click_move_touch_old", click_move_touch_old);
    v.field("laser", laser);
    v.field("die", die);
    v.field("dead", dead);
    // A pause holds the throw timer where it stands: old_alarm shows the count it waits with (-1:
    // none was running), 0 when nothing is held, and the timer itself reads stopped meanwhile.
    v.read_only("old_alarm", held() ? countdown(throw_timer) : 0);
    v.field("tutorial", tutorial);
    v.read_only("throw_timer", held() ? -1 : countdown(throw_timer));
}

} // namespace rf
