// The six leaderboards as verified rounds fill them, the achievements verified rounds prove, and
// the rank buckets that keep a player's rank cheap to find.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace rf::scores {

// What a verified round's replay gave when played again.
struct round_values {
    double points = 0, round_time = 0, bots_deactivated = 0, coins_collected = 0;
};

struct board_rule {
    const char* id;
    bool best;                   // the player's best round; otherwise the sum over rounds
    double round_values::*field; // the round's value it takes
    double scale;                // the value shown is the stored one times this
};

// As the game posts them: best score, lifetime score, best time and lifetime time in hundredths
// of a second, lifetime bots deactivated and coins collected.
inline constexpr std::array<board_rule, 6> board_rules = {{
    {"steam_1", true, &round_values::points, 1},
    {"steam_2", false, &round_values::points, 1},
    {"steam_3", true, &round_values::round_time, 100},
    {"steam_4", false, &round_values::round_time, 100},
    {"steam_5", false, &round_values::bots_deactivated, 1},
    {"steam_6", false, &round_values::coins_collected, 1},
}};

// What a round adds to (sum) or offers (best) a board, in the stored unit. A sum takes 0 as 1,
// as the save's increment does, so that a player's lifetime value equals the save's total when
// every round was verified. A best of 0 is no entry: the game posts a best only when it beats
// the stored one, which starts at 0.
double contribution(const board_rule& rule, const round_values& v);
bool enters_board(const board_rule& rule, double contribution);

// The achievements (indexes of steam_1 .. steam_15) a verified round proves: "New Recruit" for
// any round, the three score achievements from the round's points, and the three bot totals
// from the player's lifetime bots deactivated with this round in. The character achievements
// are not among them: the character a round was played as is not part of what is checked.
std::vector<int> proven_achievements(const round_values& v, double lifetime_bots);

// Values fall in buckets, exact below 16 and each a 128th of a power of two above: a rank is the
// players in higher buckets (a sum over at most a few thousand rows) plus those above the value
// in its own bucket (a short index range). A million players spread over 0 .. 1,000,000 put about
// 4,096 in the widest bucket (524,288 / 128); a 16th of a power of two put 32,768 there, and
// counting 7,903 of those took 2.9 ms on PostgreSQL at 3c504f7.
inline constexpr std::int64_t bucket_steps = 128;
std::int64_t bucket_of(double value);
// The first value past the bucket's end.
double bucket_end(std::int64_t bucket);

} // namespace rf::scores
