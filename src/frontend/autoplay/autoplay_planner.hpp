// The autoplayer's planner: the facade predicted tick by tick, and where a bag should go.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace rf {

class baddie;
struct round_state;
class game;
class pickup;
class player;

namespace planner {

constexpr int horizon = 240;    // ticks a prediction looks ahead; a bag crosses the screen in ~80
constexpr double bag_fall = 5;  // units per tick
constexpr double bag_drop = 30; // the bag appears this far above the bot
constexpr double aim_margin =
    2; // kept inside the boxes so that rounding never turns a hit into a miss
constexpr int never = std::numeric_limits<int>::max();

// A box's horizontal and vertical extent relative to the instance's position.
struct extent {
    double l = 0, t = 0, r = 0, b = 0;
};

// A rising baddie as seen from now: where its box stands after j more ticks.
struct baddie_track {
    const baddie* who = nullptr;
    double x = 0, left = 0, right = 0, top = 0, bottom = 0, spd = 0;
    int frozen = 0;      // ticks before it rises again
    int dies_at = never; // the tick in which the fence takes it
    double rise(int j) const { return spd * std::max(0, j - frozen); }
    double top_at(int j) const { return top - rise(j); }
    double bottom_at(int j) const { return bottom - rise(j); }
};

// A pickup's box over the coming ticks (it grows in, stays, shrinks away).
struct pickup_track {
    const pickup* who = nullptr;
    extent full;
    std::array<double, horizon + 1> scale{}; // 0 where a bag cannot collect it
    double value = 0;                        // how much the autoplayer wants it
};

// A bag, thrown or planned: its box after j ticks is at base + fall * j, from tick `from` on.
struct bag_track {
    double x = 0, base = 0;
    int from = 1;
    extent e;
    double y_at(int j) const { return base + bag_fall * j; }
};

// The throw cycle in ticks from now.
struct throw_cycle {
    int release_now = 0; // the bag's tick if the finger lifts now
    int period = 0;      // from one bag to the next
    int ready = 0;       // the first tick a new bag can leave the hand
};

// The facade as it will be: every baddie and pickup over the coming ticks, those that bags and
// explosions already on their way will take marked as taken.
struct forecast {
    std::vector<baddie_track> bad;
    std::vector<pickup_track> pick;
    std::vector<bool> bad_taken, pick_taken;
    extent planned;         // a bag thrown from now on: the box its two sprites share
    double view_bottom = 0; // bags are gone below it
    double drop_y = 0;      // where a bag thrown from now on appears
    // A bag leaving the hand at x in tick `release`.
    bag_track planned_bag(double x, int release) const {
        return bag_track{x, drop_y + bag_fall * (1 - release), release, planned};
    }
};

throw_cycle read_throw_cycle(const player& p, bool finger_ready);
forecast forecast_facade(game& g, const round_state& d, const player& p);
// Where the bot should stand: the target served first by the order that reaches the most
// baddies in time, or a pickup when going for it leaves every baddie as well served; none
// when nothing can be hit.
std::optional<double> choose_aim(const forecast& f, const player& p, const throw_cycle& cycle);
// Whether a bag leaving the hand at x in tick `release` meets a baddie or a pickup.
bool would_hit(const forecast& f, double x, int release);
// Where a bot steered toward `target` stands after `steps` ticks.
double bot_x_after(double x, double target, double spd, int steps);

} // namespace planner
} // namespace rf
