// The director: start-up, the game state machine, the round loop, the HUD and the round's results.
#pragma once

#include "platform/instance.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

#include <string>

namespace rf {

class ui_gesture_slide;
class ui_gesture_tap;

// The director holds the round state that the kinds read and write (world/round_state.hpp).
class control_game : public instance, public round_state {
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

    // Clouds (their count, `clouds`, is the round state's).
    double clouds_max = 5;
    int cloud_spawn = 1;
    std::string cloud_direction;

    // Display (the rest is the round state's).
    double ui_opacity_speed_in_game = 0.1;
    double ui_fade_amount = 0.05;

    // The tutorial's two hands.
    rf::ref<ui_gesture_tap> gesture_tap;
    rf::ref<ui_gesture_slide> gesture_slide;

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

// The director, when there is one.
inline control_game* director_of(const game& gm) {
    return static_cast<control_game*>(gm.round());
}

} // namespace rf
