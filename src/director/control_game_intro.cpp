// The director's intro: the climb from the street, show baddies, exclamation mark, door, cover.
#include "director/control_game.hpp"

#include "baddies/baddie.hpp"
#include "baddies/baddie_template_1.hpp"
#include "baddies/rf_baddie_random.hpp"
#include "director/control_audio.hpp"
#include "director/door.hpp"
#include "director/exclamation_mark.hpp"
#include "director/round_bot.hpp"
#include "platform/num.hpp"
#include "player/player.hpp"
#include "ui/logo.hpp"
#include "world/game.hpp"

#include <string>

namespace rf {

// Runs every tick, but the start phase acts once: it sets off the first pair of show baddies and
// arms the timer. on_timer then carries the phase through the exclamation mark to the door, and
// the camera climbs only while the phase is scroll.
void control_game::run_cinematic() {
    if (!round_->state.is(game_state::cinematic_playing) || round_->isTransitioning != 1 ||
        round_->hasBeenPlayedOnce != 0)
        return;
    game& gm = g();
    intro_phase& phase = gm.glob.cinematic;
    if (phase == intro_phase::start) {
        rf_music_switch(gm, "music_game", "music_menu");
        create_show_baddie(gm.cam.x + 50, gm.cam.bottom() + 50, -1);
        create_show_baddie(gm.cam.right() - 50, gm.cam.bottom() + 50, 1);
        phase = intro_phase::exclamation_mark;
        set_timer(cinematic_timer, 1 * engine::tick_rate);
    } else if (phase == intro_phase::scroll) {
        gm.cam.y -= 2;
    }
    // Steps of 2 can overshoot the threshold, so the camera is snapped to the exact height that
    // on_room_start uses for a restart.
    if (num::le(gm.cam.y, play_camera_top)) {
        gm.cam.y = round_->building_top_of_screen_offset;
        // on_step answers requests before it runs the intro, so this one waits until the next
        // tick; intro_handing_over_ covers that gap. Setting hasBeenPlayedOnce makes the guard at
        // the top fail from then on, so the ending runs once.
        round_->state.post(game_request::cinematic_ended);
        intro_handing_over_ = true;
        round_->isOnTitleScreen = 0;
        round_->isTransitioning = 0;
        round_->hasBeenPlayedOnce = 1;
        gm.world.each_of("baddie", [&](instance& b) { gm.world.destroy(b); });
    }
}

void control_game::create_show_baddie(double bx, double by, double facing) {
    game& gm = g();
    auto* b = dynamic_cast<baddie*>(gm.world.create(rf_baddie_random(gm), bx, by));
    if (!b) return;
    b->spd = 1;
    if (auto* rig = dynamic_cast<baddie_template_1*>(b)) {
        // Facing and face offset must change together: a facing of -1 turns the offset of 3 into
        // -3, which moves the face parts to the other side of x.
        rig->bot_scale_x = facing;
        rig->bot_offset_x = rig->bot_offset_x_num * facing;
    }
}

// The opacity is tested before each step, so it ends just past its limit: with steps of 0.25 it
// reaches 1, takes one more to 1.25, and only then changes to wait. on_draw clamps the excess. In
// wait nothing moves here, so the cover stays black until the state is set to in.
void control_game::run_cover() {
    if (round_->ui_fade == cover_fade::out) {
        if (num::le(round_->ui_fade_alpha, 1)) round_->ui_fade_alpha += round_->ui_fade_amount;
        if (num::gt(round_->ui_fade_alpha, 1)) round_->ui_fade = cover_fade::wait;
    } else if (round_->ui_fade == cover_fade::in) {
        if (num::ge(round_->ui_fade_alpha, 0)) round_->ui_fade_alpha -= round_->ui_fade_amount;
        if (num::lt(round_->ui_fade_alpha, 0)) round_->ui_fade = cover_fade::rest;
    }
}

void control_game::on_timer(int n) {
    game& gm = g();
    if (n == cloud_timer) {
        spawn_cloud();
        return;
    }
    if (n != cinematic_timer) return;
    intro_phase& phase = gm.glob.cinematic;
    if (phase == intro_phase::exclamation_mark) {
        // The logo is still sliding up out of the view: it goes at once, not when its slide ends.
        if (logo* l = gm.world.get(round_->menu_logo)) l->visible = 0;
        // Over the first bot the camera shows: the street bot (the roof bot comes first in
        // the room but is far above the title screen).
        auto in_view = [&](const player& pl) {
            return pl.x >= gm.cam.x && pl.x <= gm.cam.right() && pl.y >= gm.cam.y &&
                   pl.y <= gm.cam.bottom();
        };
        player* watched = round_bot(gm);
        // The round's bot is kept if it is in view; otherwise the first player found in view
        // replaces it and, being in view, is not replaced again. If none is in view the round's
        // bot stays, and without a round bot no mark appears.
        gm.world.each<player>([&](player& pl) {
            if (watched && !in_view(*watched) && in_view(pl)) watched = &pl;
        });
        if (watched) gm.world.create<exclamation_mark>(watched->x, watched->y - 65);
        create_show_baddie(gm.cam.x + 100, gm.cam.bottom() + 50, -1);
        create_show_baddie(gm.cam.right() - 100, gm.cam.bottom() + 50, 1);
        phase = intro_phase::open_door;
        // At 60 ticks a second this is 40 ticks.
        set_timer(cinematic_timer, engine::tick_rate / 1.5);
    } else if (phase == intro_phase::open_door) {
        // The timer is not armed again here.
        gm.world.each<exclamation_mark>([](exclamation_mark& m) { m.fade = 1; });
        gm.world.each<door>([](door& d) { d.animate = 1; });
    }
}

} // namespace rf
