// The round's state: the game state and its requests, the pause, the building, the round's
// statistics, the clouds, the display's values and the screen elements. The director owns it and
// it outlives every restart of the play room; kinds reach it through game::round() and never the
// director itself.
#pragma once

#include "platform/ref.hpp"
#include "world/states.hpp"

#include <cstdint>
#include <string>

namespace rf {

class btn_gamecenter;
class btn_go_back;
class btn_go_challenge;
class btn_go_restart;
class btn_ig_pause;
class btn_lanternworks;
class btn_p_back;
class btn_p_gamecenter;
class btn_p_resume;
class btn_play;
class btn_shop;
class btn_shop_left;
class btn_shop_middle;
class btn_shop_right;
class logo;
class menu_game_over;
class menu_pause;
class menu_shop;
class ui_gesture_slide;
class ui_gesture_tap;

// The camera's top edge during play, where the intro's climb ends.
inline constexpr double play_camera_top = 160;
// The building's left edge, where the camera's left edge stands during play.
inline constexpr double building_left = 160;

// The member initialisers are the start-up values; the one that depends on the screen comes
// from the constructor.
struct round_state {
    explicit round_state(int screen_height)
        : building_y2(building_top_of_screen_offset + screen_height) {}

    // The game state, and the request posted for the director to answer in its next step; the
    // field "state" shows a waiting request in the state's place.
    director_state state{game_state::loading};
    int pause = 0;
    int isOnTitleScreen = 1;
    int hasBeenPlayedOnce = 0;
    int isTransitioning = 0;

    // Building geometry.
    double building_top_of_screen_offset = play_camera_top;
    double building_x1 = building_left, building_x2 = 480;
    double building_y1 = 288; // the roof line
    double building_y2;       // the camera's bottom edge during play
    double bot_spawn_x1 = 180, bot_spawn_x2 = 460;

    // Round statistics.
    double points = 0;
    double multiplier = 1;
    double weapon_hit = 0, weapon_miss = 0;
    double bots_deactivated = 0, bots_missed = 0;
    double bots = 0, bots_max = 0;
    double round_time = 0;
    double coins_collected = 0;
    double points_lifetime = 0, round_time_lifetime = 0;
    double bots_deactivated_lifetime = 0, coins_collected_lifetime = 0;

    // Clouds in the sky (each counts itself off as it leaves), at most clouds_max; the next
    // one is due while cloud_spawn is 1.
    double clouds = 0;
    double clouds_max = 5;
    int cloud_spawn = 1;
    std::string cloud_direction;

    // Display. The panels' bottom row clears the banner by ad_button_offset, settled at
    // start-up once the save has said whether advertisements are on.
    double ad_button_offset = 0;
    double ui_ease_speed = 120;
    double ui_opacity_in_game = 0;
    double ui_opacity_speed_in_game = 0.1;
    // The black cover.
    cover_fade ui_fade = cover_fade::rest;
    double ui_fade_alpha = 0;
    double ui_fade_amount = 0.05;

    // Screen elements the director shows and hides; each reads as missing once it is gone.
    ref<rf::btn_ig_pause> btn_ig_pause;
    ref<rf::btn_p_back> btn_p_back;
    ref<rf::btn_p_resume> btn_p_resume;
    ref<rf::btn_p_gamecenter> btn_p_gamecenter;
    ref<rf::btn_go_back> btn_go_back;
    ref<rf::btn_go_restart> btn_go_restart;
    ref<rf::btn_go_challenge> btn_go_challenge;
    ref<logo> menu_logo;
    ref<rf::btn_play> btn_play;
    ref<rf::btn_gamecenter> btn_gamecenter;
    ref<rf::btn_lanternworks> btn_lanternworks;
    ref<rf::btn_shop> btn_shop;
    ref<rf::btn_shop_left> btn_shop_left;
    ref<rf::btn_shop_middle> btn_shop_middle;
    ref<rf::btn_shop_right> btn_shop_right;
    ref<menu_pause> pause_menu;
    ref<menu_game_over> game_over_menu;
    ref<menu_shop> shop_menu;
    // The tutorial's two hands.
    ref<ui_gesture_tap> gesture_tap;
    ref<ui_gesture_slide> gesture_slide;

    // Every field above, by the name the dump shows and scripts set.
    void fields(field_visitor& v);

    // What the round's end wrote to the save, and the tick it did so. A bot deactivated later in
    // that same tick still counts on the panel, not in the save; a round's replay keeps what the
    // save kept. Nothing in play reads it, so it is not one of the fields.
    struct saved_results {
        std::int64_t tick = -1;
        double points = 0, round_time = 0, bots_deactivated = 0, coins_collected = 0;
    } saved;
};

// The director as the game finds it: the owner of the round state, which it has made by the
// time the play room is first entered.
struct round_owner {
    virtual round_state* owned_round() = 0;
    // The tick's input brought outside::focus_lost.
    virtual void on_focus_lost() {}

  protected:
    ~round_owner() = default;
};

// What the kinds tell the music controller.
struct music_cues {
    int game_over = 0;       // the player sets it in the step its bot dies
    int ad_interstitial = 0; // set when an interstitial is shown: silence until the next room entry

  protected:
    ~music_cues() = default;
};

} // namespace rf
