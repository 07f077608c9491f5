// The game playing itself through its own controls: a demo in the window, a tireless tester
// of long rounds headless.
#pragma once

#include "platform/ref.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace rf {

class game;
struct round_state;
class player;
class button;

class autoplay {
  public:
    struct round_result {
        double points = 0;
        double seconds = 0;       // round_time at the bot's death
        bool fence_spent = false; // the fence had no charge left when the round ended
        double kills = 0, misses = 0;
    };

    // Reads the state the last tick left and queues the input events of the next tick, as a
    // player's fingers or keys would give them. It never writes a game field.
    void before_tick(game& g);
    // Rounds played, mean and best score, mean round time.
    void report(std::FILE* out) const;

    const std::vector<round_result>& rounds() const { return rounds_; }

  private:
    // Fingers: slot 0 taps the buttons and the tutorial (only the primary pointer reaches
    // them); slot 1 stays down in the slide zone and steers; slot 2 rests in the tap zone and
    // is lifted to throw, so a throw can never land on the in-game pause button.
    static constexpr int tap_slot = 0, steer_slot = 1, throw_slot = 2;

    void play(game& g, round_state& d, player& p);
    double aim_x(game& g, const round_state& d, std::optional<double> aim) const;
    void hold_throw(game& g, const round_state& d, bool lift);
    void tap_when_settled(game& g, ref<button> target);
    void tap(game& g, double sx, double sy);
    void lift_everything(game& g);
    void steer(game& g, player& p, double target_x, double steer_y);
    void record_round(game& g, round_state& d, player& p);

    std::vector<round_result> rounds_;
    std::int64_t recorded_bot_ = -1; // the bot whose death is already counted
    bool tap_down_ = false;          // slot 0 went down last tick and goes up this one
    double tap_x_ = 0, tap_y_ = 0;
    std::int64_t settle_id_ = -1; // the button being watched until it stands still
    double settle_y_ = 0;
    int settle_ticks_ = 0;
    int tutorial_ticks_ = 0; // how long the tutorial has been showing
    std::array<bool, 5> held_{};
    std::array<double, 5> held_x_{};
    bool left_ = false, right_ = false, space_ = false;
    double committed_x_ = 0;           // where a throw under way was aimed
    std::int64_t committed_until_ = 0; // the tick its bag leaves the hand
};

} // namespace rf
