// The director: start-up, the game state machine, the round loop, the HUD and the round's results.
#pragma once

#include "platform/instance.hpp"

#include <string>

namespace rf {

class game;

// The display's aspect ratio (height / width) is taken within these, from 4:3-and-a-bit tablets
// to the tallest phones: a flatter screen would not hold the roof-to-street layout, a much taller
// one would only stretch the facade. Every real phone and tablet keeps its own ratio.
inline constexpr double aspect_ratio_min = 1.25;
inline constexpr double aspect_ratio_max = 2.4;

class control_game : public instance {
  public:
    static constexpr const char* kind_name_v = "control_game";

    void on_create() override;
    void on_room_start() override;
    void on_step() override;
    void on_draw() override;
    void on_timer(int n) override;
    void fields(field_visitor& v) override;

    // Start-up pieces, in the order the start-up sequence calls them.
    void define_platform();
    void initiate_display();
    // Resets the round statistics.
    void rf_level_stats_ini();
    // The x of the camera's vertical centre line.
    double rf_center_x() const;

    // The game state and its flags.
    std::string state = "loading";
    int pause = 0;
    int isOnTitleScreen = 1;
    int hasBeenPlayedOnce = 0;
    int isTransitioning = 0;

    // Building geometry.
    double building_top_of_screen_offset = 160;
    double building_x1 = 160, building_x2 = 480;
    double building_y1 = 288; // the roof line
    double building_y2 = 640; // the camera's bottom edge during play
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

    // Clouds.
    double clouds = 0, clouds_max = 5;
    int cloud_spawn = 1;
    std::string cloud_direction;

    // Display.
    double ad_button_offset = 42;
    double ui_ease_speed = 120;
    double ui_opacity_in_game = 0;
    double ui_opacity_speed_in_game = 0.1;
    std::string ui_fade = "rest";
    double ui_fade_alpha = 0;
    double ui_fade_amount = 0.05;

    // Screen elements the director shows and hides; each reads as missing once it is gone.
    instance_ref btn_ig_pause, btn_p_back, btn_p_resume, btn_p_gamecenter;
    instance_ref btn_go_back, btn_go_restart, btn_go_challenge;
    instance_ref menu_logo, btn_play, btn_gamecenter, btn_lanternworks, btn_shop;
    instance_ref btn_shop_left, btn_shop_middle, btn_shop_right;
    instance_ref pause_menu, game_over_menu, shop_menu;
    instance_ref gesture_tap, gesture_slide;

    // Timers of the director.
    static constexpr int cinematic_timer = 0;
    static constexpr int cloud_timer = 1;

  private:
    game& g() const;
    bool intro_handing_over_ =
        false; // the intro has ended and its last request is not yet answered
    void act_on_request();
    void run_cinematic();
    void run_cover();
    void run_tutorial_dismissal();
    void run_round_loop();
    void create_show_baddie(double x, double y, double facing);
    void create_gestures();
    void spawn_cloud();
};

// The HUD's score: nine digits with leading zeros once there are points, ten zeros before.
std::string rf_hud_score_text(double points);
// The HUD's multiplier: "x" and the value.
std::string rf_hud_multiplier_text(double multiplier);

} // namespace rf
