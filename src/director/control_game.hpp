// The director: start-up, the game state machine, the round loop, the HUD and the round's results.
#pragma once

#include "platform/instance.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

#include <optional>
#include <string>

namespace rf {

// The director owns the round state that the kinds read and write (world/round_state.hpp).
class control_game : public instance, public round_owner {
  public:
    static constexpr const char* kind_name_v = "control_game";

    void on_create() override;
    void on_room_start() override;
    void on_step() override;
    void on_draw(canvas& c) override;
    void on_timer(int n) override;
    void fields(field_visitor& v) override;
    // Everything of the director's that outlives a restart of the play room: the round state,
    // the running timers and the intro's hand-over. The dump reads it; so does a replay.
    void lasting_fields(field_visitor& v);

    round_state& round() { return *round_; }
    const round_state& round() const { return *round_; }
    round_state* owned_round() override { return round_ ? &*round_ : nullptr; }
    void on_focus_lost() override;

    // Start-up pieces, in the order the start-up sequence calls them.
    void define_platform();
    void initiate_display();
    // Resets the round statistics.
    void rf_level_stats_ini();
    // The x of the camera's vertical centre line.
    double rf_center_x() const;

    // Timers of the director.
    static constexpr int cinematic_timer = 0;
    static constexpr int cloud_timer = 1;

  private:
    game& g() const;
    // Made at start-up once the screen's size is known.
    std::optional<round_state> round_;
    // The intro has ended and its last request is not yet answered.
    bool intro_handing_over_ = false;
    // The round loop's pickup kinds, each found by name once it is registered (a kind, once
    // registered, stays): the loop asks after them every tick.
    const kind_info* pickup_kinds_[3] = {};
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
    return static_cast<control_game*>(gm.director());
}

} // namespace rf
