// The director: start-up, room set-up, requests, intro, black cover, tutorial, round loop, HUD.
#include "director/control_game.hpp"

#include "baddies/baddie.hpp"
#include "baddies/baddie_template_1.hpp"
#include "baddies/rf_baddie_random.hpp"
#include "director/control_audio.hpp"
#include "director/door.hpp"
#include "director/exclamation_mark.hpp"
#include "director/game.hpp"
#include "director/round_results.hpp"
#include "platform/num.hpp"
#include "player/player.hpp"
#include "player/roster.hpp"
#include "records/achievements.hpp"
#include "scenery/cloud.hpp"
#include "services/ads.hpp"
#include "services/analytics.hpp"
#include "ui/screens.hpp"
#include "ui/text_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace rf {

game& control_game::g() const {
    return game_of(*this);
}

void control_game::on_create() {
    persistent = true;
    depth = -100000; // the HUD, tutorial and black cover lie over the whole scene
    game& gm = g();
    // The first room entry happens inside this handler: the kinds placed there already find
    // the director.
    gm.director_ref = ref();

    // 1. Seed the generator (from the clock unless a seed was given on the command line).
    gm.rng.seed(gm.options.seed);
    // 2-3. Platform profile and display.
    define_platform();
    initiate_display();
    // 4. Games service and the achievement and leaderboard tables.
    gs_initiate(gm);
    // 5. The character roster.
    rf_character_ini(gm);
    // 6. The intro's phase, the title-screen flags, the music controller and the state.
    gm.glob.cinematic = "start";
    isOnTitleScreen = 1;
    pause = 0;
    if (instance* a = gm.world.create("control_audio", 0, 0)) gm.audio_ref = a->ref();
    state = "loading";
    isTransitioning = 0;
    hasBeenPlayedOnce = 0;
    // 7. Building geometry, spawn band, round and cloud counters.
    building_top_of_screen_offset = 160;
    building_x1 = 160;
    building_x2 = 480;
    building_y1 = 288;
    building_y2 = 160 + gm.glob.screen_height;
    bot_spawn_x1 = building_x1 + 20;
    bot_spawn_x2 = building_x2 - 20;
    round_time = bots = bots_max = 0;
    clouds = 0;
    clouds_max = 5;
    cloud_spawn = 1;
    cloud_direction = "";
    // 8. Round statistics.
    rf_level_stats_ini();
    // 9. The three values the save file contributes at launch.
    sc_open(gm.save, "rivetfall");
    gm.glob.ads_disabled = sc_get(gm.save, "ads", "disabled").as_number() != 0 ? 1 : 0;
    gm.glob.coins = sc_get(gm.save, "currency", "coins").as_number();
    gm.glob.characters_current =
        static_cast<int>(sc_get(gm.save, "characters", "current").as_number());
    sc_close(gm.save);
    // 10. The chosen character into the globals and onto every bot.
    rf_character_update_globals(gm);
    rf_character_update(gm);
    // 11. No advertisements on Windows, whatever the save file says.
    if (gm.options.system.name == "windows") gm.glob.ads_disabled = 1;
    // 12. Raise the panels' bottom row above the banner while advertisements are on.
    ad_button_offset = gm.glob.ads_disabled == 0 ? 42 : 0;
    // 13. Advertisements.
    ad_ini(gm);
    // 14. UI values.
    ui_ease_speed = 120;
    ui_opacity_in_game = 0;
    ui_opacity_speed_in_game = 0.1;
    ui_fade = "rest";
    ui_fade_alpha = 0;
    ui_fade_amount = 0.05;
    // 15. Analytics.
    rf_analytics_ini(gm);
    // 16. Into the play room.
    gm.goto_room("game");
}

void control_game::define_platform() {
    const std::string& sys = g().options.system.name;
    static const char* known[] = {"ios", "windows", "android", "macosx", "linux", "psp"};
    g().glob.os = "none";
    for (const char* k : known)
        if (sys == k) g().glob.os = k;
}

void control_game::initiate_display() {
    game& gm = g();
    const system_info& sys = gm.options.system;
    gm.glob.aspect_ratio =
        sys.display_width > 0 ? static_cast<double>(sys.display_height) / sys.display_width : 1.5;
    if (gm.glob.os == "windows") {
        gm.glob.touch = 0;
        gm.glob.screen_width = 320;
        gm.glob.screen_height = 480;
    } else {
        gm.glob.touch = 1;
        gm.glob.screen_width = 320;
        gm.glob.screen_height = static_cast<int>(std::lround(320 * gm.glob.aspect_ratio));
    }
    gm.glob.audio_sound_effects_volume = 0.5;
    gm.cam.enabled = true;
    gm.cam.visible = true;
    gm.cam.w = gm.glob.screen_width;
    gm.cam.h = gm.glob.screen_height;
}

void control_game::rf_level_stats_ini() {
    points = 0;
    multiplier = 1;
    weapon_hit = weapon_miss = 0;
    bots_deactivated = bots_missed = 0;
    bots = 0;
    round_time = 0;
    coins_collected = 0;
    points_lifetime = round_time_lifetime = bots_deactivated_lifetime = coins_collected_lifetime =
        0;
}

double control_game::rf_center_x() const {
    return g().cam.x + g().cam.w / 2;
}

namespace {

constexpr color game_green{6, 239, 2};

// The bot that plays the round: the roof bot, placed before the street bot of the title screen.
player* round_bot(game& gm) {
    return gm.world.first<player>();
}

// The HUD's black text gets a pale rim so that it reads against the night sky.
void hud_text(canvas& c, double x, double y, std::string_view text, double alpha) {
    constexpr color rim{214, 222, 240};
    c.draw_color = rim;
    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, 1}, {0, -1}})
        c.text(x + dx, y + dy, text, 1, 1, alpha);
    c.draw_color = black;
    c.text(x, y, text, 1, 1, alpha);
}

} // namespace

std::string rf_hud_score_text(double points) {
    if (points > 0) return vk_string_pad(points, "0", 9, 0);
    return "0000000000";
}

std::string rf_hud_multiplier_text(double multiplier) {
    return "x" + num::to_text(multiplier);
}

void control_game::on_room_start() {
    game& gm = g();
    // 1-2. Camera, pause.
    gm.cam.enabled = gm.cam.visible = true;
    gm.cam.w = gm.glob.screen_width;
    gm.cam.h = gm.glob.screen_height;
    pause = 0;
    // 3. The bots the room has just placed take the chosen character's kind.
    rf_character_update(gm);
    // 4. Round statistics; the restart removed every cloud.
    rf_level_stats_ini();
    clouds = 0;
    // 5. The camera stands over the building face.
    gm.cam.x = building_x1;
    // 6-7. The in-game pause button, and the pause and game-over panels' six buttons, hidden.
    ui_room_setup_common(gm);
    if (hasBeenPlayedOnce == 1) {
        // 8. A restart: straight into a new round's tutorial.
        rf_analytics_screen(gm, "Game - Playing");
        gm.cam.y = building_top_of_screen_offset;
        ad_banner_add(gm, gm.glob.ad_banner_in_game);
        create_gestures();
    } else {
        // 9. The title screen, on the street at the bottom of the room.
        rf_analytics_screen(gm, "Menu - Main");
        gm.cam.y = gm.room_height() - gm.glob.screen_height;
        // The logo, the four title buttons and the shop's three; the logo and title buttons show.
        ui_room_setup_title(gm);
    }
}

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
    if (state == "cinematic") {
        isTransitioning = 1;
        state = "cinematic playing";
        ad_banner_add(gm, gm.glob.ad_banner_in_game);
        ui_hide_title(gm);
    } else if (state == "cinematic ended" || (state == "pause" && intro_handing_over_)) {
        // The pause button comes into reach as the intro's camera nears the roof. A pause
        // written over the intro's last request is dropped: the intro hands over as it should.
        intro_handing_over_ = false;
        rf_analytics_screen(gm, "Game - Playing");
        state = "tutorial";
        create_gestures();
    } else if (state == "pause") {
        // Likewise during the intro itself: pausing would strand it, so it runs on.
        if (isTransitioning == 1) {
            state = "cinematic playing";
            return;
        }
        state = "paused";
        pause = 1;
        ui_open_pause(gm);
    } else if (state == "unpause") {
        state = "in game";
        pause = 0;
        ui_close_pause(gm);
    } else if (state == "dead") {
        state = "game over";
        rf_round_results(gm);
    } else if (state == "shop") {
        rf_analytics_screen(gm, "Menu - Shop");
        state = "shopping";
        ui_hide_title(gm);
        ui_open_shop(gm);
    } else if (state == "shop character select") {
        rf_analytics_screen(gm, "Menu - Main");
        state = "main menu";
        ui_close_shop(gm);
        ui_show_title(gm);
    }
}

void control_game::run_cinematic() {
    if (state != "cinematic playing" || isTransitioning != 1 || hasBeenPlayedOnce != 0) return;
    game& gm = g();
    std::string& phase = gm.glob.cinematic;
    if (phase == "start") {
        rf_music_switch(gm, "music_game", "music_menu");
        create_show_baddie(gm.cam.x + 50, gm.cam.bottom() + 50, -1);
        create_show_baddie(gm.cam.right() - 50, gm.cam.bottom() + 50, 1);
        phase = "exclamation mark";
        set_timer(cinematic_timer, 1 * engine::tick_rate);
    } else if (phase == "scroll") {
        gm.cam.y -= 2;
    }
    if (num::le(gm.cam.y, 160)) {
        gm.cam.y = building_top_of_screen_offset;
        state = "cinematic ended";
        intro_handing_over_ = true;
        isOnTitleScreen = 0;
        isTransitioning = 0;
        hasBeenPlayedOnce = 1;
        gm.world.each_of("baddie", [&](instance& b) { gm.world.destroy(b); });
    }
}

void control_game::create_show_baddie(double bx, double by, double facing) {
    game& gm = g();
    auto* b = dynamic_cast<baddie*>(gm.world.create(rf_baddie_random(gm), bx, by));
    if (!b) return;
    b->spd = 1;
    if (auto* rig = dynamic_cast<baddie_template_1*>(b)) {
        rig->bot_scale_x = facing;
        rig->bot_offset_x = rig->bot_offset_x_num * facing;
    }
}

void control_game::run_cover() {
    if (ui_fade == "out") {
        if (num::le(ui_fade_alpha, 1)) ui_fade_alpha += ui_fade_amount;
        if (num::gt(ui_fade_alpha, 1)) ui_fade = "wait";
    } else if (ui_fade == "in") {
        if (num::ge(ui_fade_alpha, 0)) ui_fade_alpha -= ui_fade_amount;
        if (num::lt(ui_fade_alpha, 0)) ui_fade = "rest";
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
    if (instance* t = gm.world.get(gesture_tap)) gm.world.destroy(*t);
    if (instance* s = gm.world.get(gesture_slide)) gm.world.destroy(*s);
    gesture_tap = gesture_slide = {};
}

void control_game::run_round_loop() {
    game& gm = g();
    player* p = round_bot(gm);
    if (!p || p->visible == 0 || p->tutorial != 0 || state == "paused") {
        if (num::ge(ui_opacity_in_game, 0)) ui_opacity_in_game -= ui_opacity_speed_in_game;
        return;
    }
    if (num::le(ui_opacity_in_game, 1)) ui_opacity_in_game += ui_opacity_speed_in_game;
    round_time += 1 / engine::tick_rate;
    if (points < 0) points = 0;
    // Sixty seconds built from 3600 steps of 1/60 must count as a whole minute.
    bots_max = std::floor((round_time + num::tolerance) / 60) + 1;
    if (num::lt(bots, bots_max))
        gm.world.create(rf_baddie_random(gm), gm.rng.range(bot_spawn_x1, bot_spawn_x2),
                        building_y2 + 60);
    // Pickups join as their kinds exist; each finds its own place on the facade.
    for (const char* kind : {"points", "item", "special"})
        if (gm.kinds.find(kind) && gm.world.count_of(kind) == 0) gm.world.create(kind, x, y);
    if (cloud_spawn == 1 && num::lt(clouds, clouds_max)) {
        cloud_spawn = 0;
        set_timer(cloud_timer, std::round(gm.rng.range(1, 4) * engine::tick_rate));
    }
}

void control_game::on_timer(int n) {
    game& gm = g();
    if (n == cloud_timer) {
        spawn_cloud();
        return;
    }
    if (n != cinematic_timer) return;
    std::string& phase = gm.glob.cinematic;
    if (phase == "exclamation mark") {
        // The logo is still sliding up out of the view: it goes at once, not when its slide ends.
        if (instance* l = gm.world.get(menu_logo)) l->visible = 0;
        // Over the first bot the camera shows: the street bot (the roof bot comes first in
        // the room but is far above the title screen).
        auto in_view = [&](const player& pl) {
            return pl.x >= gm.cam.x && pl.x <= gm.cam.right() && pl.y >= gm.cam.y &&
                   pl.y <= gm.cam.bottom();
        };
        player* watched = round_bot(gm);
        gm.world.each<player>([&](player& pl) {
            if (watched && !in_view(*watched) && in_view(pl)) watched = &pl;
        });
        if (watched) gm.world.create<exclamation_mark>(watched->x, watched->y - 65);
        create_show_baddie(gm.cam.x + 100, gm.cam.bottom() + 50, -1);
        create_show_baddie(gm.cam.right() - 100, gm.cam.bottom() + 50, 1);
        phase = "open door";
        set_timer(cinematic_timer, engine::tick_rate / 1.5);
    } else if (phase == "open door") {
        gm.world.each<exclamation_mark>([](exclamation_mark& m) { m.fade = 1; });
        gm.world.each<door>([](door& d) { d.animate = 1; });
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
    gesture_tap = gm.world.create("ui_gesture_tap", rf_center_x() - 85, top + 140)->ref();
    gesture_slide = gm.world
                        .create("ui_gesture_slide", rf_center_x() + 85,
                                top + 160 + (gm.glob.screen_height - 160) / 2.0)
                        ->ref();
}

void control_game::on_draw() {
    game& gm = g();
    canvas* c = gm.current_canvas;
    if (!c || isOnTitleScreen != 0) return;
    const camera& cam = gm.cam;
    double hud_y = cam.y + 26;
    double hud_alpha = std::clamp(ui_opacity_in_game, 0.0, 1.0);
    c->set_font("ui");
    c->h = halign::center;
    c->v = valign::middle;
    c->draw_color = black;
    // A score of 0 is centred on the room, which during play is the screen's centre too.
    double score_x = points > 0 ? rf_center_x() : gm.room_width() / 2;
    hud_text(*c, score_x, hud_y, rf_hud_score_text(points), hud_alpha);
    if (multiplier > 0)
        hud_text(*c, cam.right() - 50, hud_y, rf_hud_multiplier_text(multiplier), hud_alpha);

    player* p = round_bot(gm);
    if (p && p->tutorial == 1) {
        c->rect(0, 0, gm.room_width(), gm.room_height(), black, 0.5);
        c->draw_color = game_green;
        c->text(rf_center_x(), cam.y + 50, "TAP TO USE WEAPON");
        c->text(rf_center_x() - 30, cam.y + 160 + (gm.glob.screen_height - 160) / 2.0,
                "SLIDE TO MOVE BOT");
        c->line(0, building_y1, gm.room_width(), building_y1, game_green);
    }
    if (ui_fade != "rest")
        c->rect(cam.x - 100, cam.y - 100, cam.right() + 100, cam.bottom() + 100, black,
                std::clamp(ui_fade_alpha, 0.0, 1.0));
}

void control_game::fields(field_visitor& v) {
    instance::fields(v);
    v.field("state", state);
    v.field("pause", pause);
    v.field("isOnTitleScreen", isOnTitleScreen);
    v.field("hasBeenPlayedOnce", hasBeenPlayedOnce);
    v.field("isTransitioning", isTransitioning);
    v.field("building_top_of_screen_offset", building_top_of_screen_offset);
    v.field("building_x1", building_x1);
    v.field("building_x2", building_x2);
    v.field("building_y1", building_y1);
    v.field("building_y2", building_y2);
    v.field("bot_spawn_x1", bot_spawn_x1);
    v.field("bot_spawn_x2", bot_spawn_x2);
    v.field("points", points);
    v.field("multiplier", multiplier);
    v.field("weapon_hit", weapon_hit);
    v.field("weapon_miss", weapon_miss);
    v.field("bots_deactivated", bots_deactivated);
    v.field("bots_missed", bots_missed);
    v.field("bots", bots);
    v.field("bots_max", bots_max);
    v.field("round_time", round_time);
    v.field("coins_collected", coins_collected);
    v.field("points_lifetime", points_lifetime);
    v.field("round_time_lifetime", round_time_lifetime);
    v.field("bots_deactivated_lifetime", bots_deactivated_lifetime);
    v.field("coins_collected_lifetime", coins_collected_lifetime);
    v.field("clouds", clouds);
    v.field("clouds_max", clouds_max);
    v.field("cloud_spawn", cloud_spawn);
    v.field("cloud_direction", cloud_direction);
    v.field("ad_button_offset", ad_button_offset);
    v.field("ui_ease_speed", ui_ease_speed);
    v.field("ui_opacity_in_game", ui_opacity_in_game);
    v.field("ui_opacity_speed_in_game", ui_opacity_speed_in_game);
    v.field("ui_fade", ui_fade);
    v.field("ui_fade_alpha", ui_fade_alpha);
    v.field("ui_fade_amount", ui_fade_amount);
    v.field("btn_ig_pause", btn_ig_pause);
    v.field("btn_p_back", btn_p_back);
    v.field("btn_p_resume", btn_p_resume);
    v.field("btn_p_gamecenter", btn_p_gamecenter);
    v.field("btn_go_back", btn_go_back);
    v.field("btn_go_restart", btn_go_restart);
    v.field("btn_go_challenge", btn_go_challenge);
    v.field("menu_logo", menu_logo);
    v.field("btn_play", btn_play);
    v.field("btn_gamecenter", btn_gamecenter);
    v.field("btn_lanternworks", btn_lanternworks);
    v.field("btn_shop", btn_shop);
    v.field("btn_shop_left", btn_shop_left);
    v.field("btn_shop_middle", btn_shop_middle);
    v.field("btn_shop_right", btn_shop_right);
    v.field("pause_menu", pause_menu);
    v.field("game_over_menu", game_over_menu);
    v.field("shop_menu", shop_menu);
    v.field("gesture_tap", gesture_tap);
    v.field("gesture_slide", gesture_slide);
    v.read_only("cinematic_timer", timer(cinematic_timer));
    v.read_only("cloud_timer", timer(cloud_timer));
}

} // namespace rf
