// The director: start-up, the platform and display, round statistics, room set-up, its fields.
#include "director/control_game.hpp"

#include "director/control_audio.hpp"
#include "player/roster.hpp"
#include "records/achievements.hpp"
#include "records/characters.hpp"
#include "records/save_store.hpp"
#include "services/ads.hpp"
#include "services/analytics.hpp"
#include "ui/screens.hpp"
#include "world/game.hpp"

#include <cmath>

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
    gm.director_ref = rf::ref<round_state>(*this);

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
    gm.glob.cinematic = intro_phase::start;
    isOnTitleScreen = 1;
    pause = 0;
    if (auto* a = room::as<control_audio>(gm.world.create("control_audio", 0, 0)))
        gm.audio_ref = rf::ref<music_cues>(*a);
    state.enter(game_state::loading);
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
    gm.glob.characters_current = sc_get(gm.save, "characters", "current").as_int();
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
    ui_fade = cover_fade::rest;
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
    const double ratio =
        sys.display_width > 0 ? static_cast<double>(sys.display_height) / sys.display_width : 1.5;
    gm.glob.aspect_ratio = std::clamp(ratio, aspect_ratio_min, aspect_ratio_max);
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
