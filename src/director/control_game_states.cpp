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
#include <iterator>
#include <string>
#include <type_traits>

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
        round_->state.enter(game_state::tutorial);
        create_gestures();
    };
    switch (round_->state.request()) {
    case game_request::none:
        return;
    case game_request::cinematic:
        round_->isTransitioning = 1;
        round_->state.enter(game_state::cinematic_playing);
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
        if (round_->isTransitioning == 1) {
            round_->state.enter(game_state::cinematic_playing);
            return;
        }
        round_->state.enter(game_state::paused);
        round_->pause = 1;
        ui_open_pause(gm);
        return;
    case game_request::unpause:
        round_->state.enter(game_state::in_game);
        round_->pause = 0;
        ui_close_pause(gm);
        return;
    case game_request::dead:
        round_->state.enter(game_state::game_over);
        rf_round_results(gm);
        return;
    case game_request::shop:
        rf_analytics_screen(gm, "Menu - Shop");
        round_->state.enter(game_state::shopping);
        ui_hide_title(gm);
        ui_open_shop(gm);
        return;
    case game_request::shop_character_select:
        rf_analytics_screen(gm, "Menu - Main");
        round_->state.enter(game_state::main_menu);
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
    if (round_->isOnTitleScreen == 0 && !intro_handing_over_ && p && p->tutorial == 1 &&
        gm.input.pointer[0].went_up)
        p->tutorial = 0;
    // The hands go with the tutorial, however it ended.
    if (p && p->tutorial == 1) return;
    if (ui_gesture_tap* t = gm.world.get(round_->gesture_tap)) gm.world.destroy(*t);
    if (ui_gesture_slide* s = gm.world.get(round_->gesture_slide)) gm.world.destroy(*s);
    round_->gesture_tap = {};
    round_->gesture_slide = {};
}

void control_game::run_round_loop() {
    game& gm = g();
    player* p = round_bot(gm);
    if (!p || p->visible == 0 || p->tutorial != 0 || round_->state.is(game_state::paused)) {
        if (num::ge(round_->ui_opacity_in_game, 0))
            round_->ui_opacity_in_game -= round_->ui_opacity_speed_in_game;
        return;
    }
    if (num::le(round_->ui_opacity_in_game, 1))
        round_->ui_opacity_in_game += round_->ui_opacity_speed_in_game;
    round_->round_time += 1 / engine::tick_rate;
    if (round_->points < 0) round_->points = 0;
    // Sixty seconds built from 3600 steps of 1/60 must count as a whole minute.
    round_->bots_max = std::floor((round_->round_time + num::tolerance) / 60) + 1;
    if (num::lt(round_->bots, round_->bots_max)) {
        // Both draw from the generator: the place first, then the kind, in this order on every
        // compiler (the order of a call's arguments is the compiler's choice).
        const double spawn_x = gm.rng.range(round_->bot_spawn_x1, round_->bot_spawn_x2);
        gm.world.create(rf_baddie_random(gm), spawn_x, round_->building_y2 + 60);
    }
    // Pickups join as their kinds exist; each finds its own place on the facade.
    static constexpr const char* pickup_names[] = {"points", "item", "special"};
    static_assert(std::size(pickup_names) == std::extent_v<decltype(pickup_kinds_)>);
    for (std::size_t i = 0; i < std::size(pickup_names); ++i) {
        const kind_info*& kind = pickup_kinds_[i];
        if (!kind) kind = gm.kinds.find(pickup_names[i]);
        if (kind && gm.world.count_of(kind) == 0) gm.world.create(pickup_names[i], x, y);
    }
    if (round_->cloud_spawn == 1 && num::lt(round_->clouds, round_->clouds_max)) {
        round_->cloud_spawn = 0;
        set_timer(cloud_timer, std::round(gm.rng.range(1, 4) * engine::tick_rate));
    }
}

void control_game::spawn_cloud() {
    game& gm = g();
    round_->cloud_direction = gm.rng.choose(2) == 0 ? "left" : "right";
    double cx = round_->cloud_direction == "right" ? gm.cam.x - 100 : gm.cam.right() + 100;
    double cy = gm.rng.range(gm.cam.y, round_->building_y1 - 80);
    cloud& c = gm.world.create<cloud>(cx, cy);
    c.cloud_direction = round_->cloud_direction;
    round_->clouds += 1;
    round_->cloud_spawn = 1;
}

void control_game::create_gestures() {
    game& gm = g();
    double top = gm.cam.y;
    round_->gesture_tap =
        rf::ref<ui_gesture_tap>(gm.world.create<ui_gesture_tap>(rf_center_x() - 85, top + 140));
    round_->gesture_slide = rf::ref<ui_gesture_slide>(gm.world.create<ui_gesture_slide>(
        rf_center_x() + 85, top + 160 + (gm.glob.screen_height - 160) / 2.0));
}

} // namespace rf
