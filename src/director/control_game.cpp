// The director: start-up, the platform and display, round statistics, room set-up, its fields.
#include "director/control_game.hpp"

#include "director/control_audio.hpp"
#include "player/roster.hpp"
#include "records/achievements.hpp"
#include "records/characters.hpp"
#include "records/save_file.hpp"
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
    gm.director_ref = rf::ref<round_owner>(*this);

    // 1. Seed the generator (from the clock unless a seed was given on the command line).
    gm.rng.seed(gm.options.seed);
    // 2-3. Platform profile and display.
    define_platform();
    initiate_display();
    // 6-8 and 14 in part: the round state takes its first values (world/round_state.hpp), the
    // flags, the building, the counters, the statistics and the UI values, here, where the
    // screen's height that sets the building's foot is known.
    round_.emplace(gm.glob.screen_height);
    // 4. Games service and the achievement and leaderboard tables.
    gs_initiate(gm);
    // 5. The character roster.
    rf_character_ini(gm);
    // 6. The intro's phase and the music controller.
    gm.glob.cinematic = intro_phase::start;
    if (auto* a = room::as<control_audio>(gm.world.create("control_audio", 0, 0)))
        gm.audio_ref = rf::ref<music_cues>(*a);
    // 9. The three values the save file contributes at launch.
    {
        const sc_bracket bracket(gm.save);
        gm.glob.ads_disabled = sc_get(gm.save, "ads", "disabled").as_number() != 0 ? 1 : 0;
        gm.glob.coins = sc_get(gm.save, "currency", "coins").as_number();
        gm.glob.characters_current = sc_get(gm.save, "characters", "current").as_int();
    }
    // 10. The chosen character into the globals and onto every bot.
    rf_character_update_globals(gm);
    rf_character_update(gm);
    // 11. No advertisements on Windows, whatever the save file says.
    if (gm.options.system.name == "windows") gm.glob.ads_disabled = 1;
    // 12. Raise the panels' bottom row above the banner while advertisements are on.
    round_->ad_button_offset = gm.glob.ads_disabled == 0 ? 42 : 0;
    // 13. Advertisements.
    ad_ini(gm);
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
        gm.glob.screen_width = screen_width_units;
        gm.glob.screen_height = windows_screen_height;
    } else {
        gm.glob.touch = 1;
        gm.glob.screen_width = screen_width_units;
        gm.glob.screen_height =
            static_cast<int>(std::lround(screen_width_units * gm.glob.aspect_ratio));
    }
    gm.glob.audio_sound_effects_volume = 0.5;
    gm.cam.enabled = true;
    gm.cam.visible = true;
    gm.cam.w = gm.glob.screen_width;
    gm.cam.h = gm.glob.screen_height;
}

void control_game::rf_level_stats_ini() {
    round_->points = 0;
    round_->multiplier = 1;
    round_->weapon_hit = round_->weapon_miss = 0;
    round_->bots_deactivated = round_->bots_missed = 0;
    round_->bots = 0;
    round_->round_time = 0;
    round_->coins_collected = 0;
    round_->points_lifetime = round_->round_time_lifetime = round_->bots_deactivated_lifetime =
        round_->coins_collected_lifetime = 0;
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
    round_->pause = 0;
    // 3. The bots the room has just placed take the chosen character's kind.
    rf_character_update(gm);
    // 4. Round statistics; the restart removed every cloud.
    rf_level_stats_ini();
    round_->clouds = 0;
    // 5. The camera stands over the building face.
    gm.cam.x = round_->building_x1;
    // 6-7. The in-game pause button, and the pause and game-over panels' six buttons, hidden.
    ui_room_setup_common(gm);
    if (round_->hasBeenPlayedOnce == 1) {
        // 8. A restart: straight into a new round's tutorial.
        rf_analytics_screen(gm, "Game - Playing");
        gm.cam.y = round_->building_top_of_screen_offset;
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
    lasting_fields(v);
}

void control_game::lasting_fields(field_visitor& v) {
    if (round_) round_->fields(v);
    v.read_only("cinematic_timer", countdown(cinematic_timer));
    v.read_only("cloud_timer", countdown(cloud_timer));
    v.unshown("intro_handing_over", intro_handing_over_);
}

} // namespace rf
