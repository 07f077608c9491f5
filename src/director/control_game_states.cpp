// The director's state machine: the requests it answers, the tutorial's end and the round loop.
#include "director/control_game.hpp"

#include "baddies/rf_baddie_random.hpp"
#include "director/round_bot.hpp"
#include "director/round_results.hpp"
#include "director/ui_gesture.hpp"
#include "platform/num.hpp"
#include "player/player.hpp"
#include "scenery/cloud.hpp"
#include "services/ads.hpp"
#include "services/analytics.hpp"
#include "ui/screens.hpp"
#include "world/game.hpp"

#include <cmath>
#include <string>

namespace rf {

void control_game::on_step() {
    act_on_request();
    run_cinematic();
    run_cover();
    run_tutorial_dismissal();
    run_round_loop();
    if (ad_interstitial_status(g()) == "Ready") ad_interstitial_show(g());
}

void control_game::act_on_request() {
    game& gm = g();
    // The intro has ended: the tutorial opens. The pause button comes into reach as the intro's
    // camera nears the roof; a pause written over the intro's last request is dropped, and the
    // intro hands over as it should.
    auto hand_over = [&] {
        intro_handing_over_ = false;
        rf_analytics_screen(gm, "Game - Playing");
        state.enter(game_state::tutorial);
        create_gestures();
    };
    switch (state.request()) {
    case game_request::none:
        return;
    case game_request::cinematic:
        isTransitioning = 1;
        state.enter(game_state::cinematic_playing);
        ad_banner_add(gm, gm.glob.ad_banner_in_game);
        ui_hide_title(gm);
        return;
    case game_request::cinematic_ended:
        hand_over();
        return;
    case game_request::pause:
        if (intro_handing_over_) {
            hand_over();
            return;
        }
        // During the intro itself a pause would strand it: the intro runs on.
        if (isTransitioning == 1) {
            state.enter(game_state::cinematic_playing);
            return;
        }
        state.enter(game_state::paused);
        pause = 1;
        ui_open_pause(gm);
        return;
    case game_request::unpause:
        state.enter(game_state::in_game);
        pause = 0;
        ui_close_pause(gm);
        return;
    case game_request::dead:
        state.enter(game_state::game_over);
        rf_round_results(gm);
        return;
    case game_request::shop:
        rf_analytics_screen(gm, "Menu - Shop");
        state.enter(game_state::shopping);
        ui_hide_title(gm);
        ui_open_shop(gm);
        return;
    case game_request::shop_character_select:
        rf_analytics_screen(gm, "Menu - Main");
        state.enter(game_state::main_menu);
        ui_close_shop(gm);
        ui_show_title(gm);
        return;
    }
}

void control_game::run_tutorial_dismissal() {
    game& gm = g();
    player* p = round_bot(gm);
    // In the tick in which the intro ends the tutorial has not opened yet (its hands come with
    // the answer to "cinematic ended", next tick): a release then belongs to the intro.
    if (isOnTitleScreen == 0 && !intro_handing_over_ && p && p->tutorial == 1 &&
        gm.input.pointer[0].went_up)
        p->tutorial = 0;
    // The hands go with the tutorial, however it ended.
    if (p && p->tutorial == 1) return;
    if (ui_gesture_tap* t = gm.world.get(gesture_tap)) gm.world.destroy(*t);
    if (ui_gesture_slide* s = gm.world.get(gesture_slide)) gm.world.destroy(*s);
    gesture_tap = {};
    gesture_slide = {};
}

void control_game::run_round_loop() {
    game& gm = g();
    player* p = round_bot(gm);
    if (!p || p->visible == 0 || p->tutorial != 0 || state.is(game_state::paused)) {
        if (num::ge(ui_opacity_in_game, 0)) ui_opacity_in_game -= ui_opacity_speed_in_game;
        return;
    }
    if (num::le(ui_opacity_in_game, 1)) ui_opacity_in_game += ui_opacity_speed_in_game;
    round_time += 1 / engine::tick_rate;
    if (points < 0) points = 0;
    // Sixty seconds built from 3600 steps of 1/60 must count as a whole minute.
    bots_max = std::floor((round_time + num::tolerance) / 60) + 1;
    if (num::lt(bots, bots_max)) {
        // Both draw from the generator: the place first, then the kind, in this order on every
        // compiler (the order of a call's arguments is the compiler's choice).
        const double spawn_x = gm.rng.range(bot_spawn_x1, bot_spawn_x2);
        gm.world.create(rf_baddie_random(gm), spawn_x, building_y2 + 60);
    }
    // Pickups join as their kinds exist; each finds its own place on the facade.
    for (const char* kind : {"points", "item", "special"})
        if (gm.kinds.find(kind) && gm.world.count_of(kind) == 0) gm.world.create(kind, x, y);
    if (cloud_spawn == 1 && num::lt(clouds, clouds_max)) {
        cloud_spawn = 0;
        set_timer(cloud_timer, std::round(gm.rng.range(1, 4) * engine::tick_rate));
    }
}

void control_game::spawn_cloud() {
    game& gm = g();
    cloud_direction = gm.rng.choose(2) == 0 ? "left" : "right";
    double cx = cloud_direction == "right" ? gm.cam.x - 100 : gm.cam.right() + 100;
    double cy = gm.rng.range(gm.cam.y, building_y1 - 80);
    cloud& c = gm.world.create<cloud>(cx, cy);
    c.cloud_direction = cloud_direction;
    clouds += 1;
    cloud_spawn = 1;
}

void control_game::create_gestures() {
    game& gm = g();
    double top = gm.cam.y;
    gesture_tap =
        rf::ref<ui_gesture_tap>(gm.world.create<ui_gesture_tap>(rf_center_x() - 85, top + 140));
    gesture_slide = rf::ref<ui_gesture_slide>(gm.world.create<ui_gesture_slide>(
        rf_center_x() + 85, top + 160 + (gm.glob.screen_height - 160) / 2.0));
}

} // namespace rf
