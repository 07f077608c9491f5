// Board values, proven achievements and rank buckets.
#include "boards.hpp"

#include <cmath>

namespace rf::scores {

// Turns a verified round's numbers into board values, achievement indexes and rank buckets, with
// no state of its own. The rule's member pointer picks the field, so one function serves all the
// boards. bucket_of and bucket_end are inverses and must change together: a value lies below the
// end of its own bucket.
double contribution(const board_rule& rule, const round_values& v) {
    const double x = v.*rule.field;
    return !rule.best && x == 0 ? 1 : x;
}

bool enters_board(const board_rule& rule, double contribution) {
    return !rule.best || contribution > 0;
}

std::vector<int> proven_achievements(const round_values& v, double lifetime_bots) {
    std::vector<int> got = {0}; // steam_1: a round finished
    if (v.points >= 15080) got.push_back(12);
    if (v.points >= 500000) got.push_back(13);
    if (v.points >= 1000000) got.push_back(14);
    if (lifetime_bots >= 1337) got.push_back(9);
    if (lifetime_bots >= 9001) got.push_back(10);
    if (lifetime_bots >= 1000000) got.push_back(11);
    return got;
}

std::int64_t bucket_of(double value) {
    // Written as a negated test so that NaN lands here too and gets bucket 0, as negatives do.
    if (!(value >= 16)) return value > 0 ? static_cast<std::int64_t>(value) : 0;
    int e = 0;
    const double m = std::frexp(value, &e); // value = m * 2^e, m in [0.5, 1)
    // For 1000, m is 0.9765625 and e is 10: step is 250 - 128 = 122 and the bucket 16 + 640 + 122
    // = 778, which ends at 1004.
    const auto step = static_cast<std::int64_t>(m * 2 * bucket_steps) - bucket_steps;
    return 16 + static_cast<std::int64_t>(e - 5) * bucket_steps + step;
}

double bucket_end(std::int64_t bucket) {
    if (bucket < 16) return static_cast<double>(bucket + 1);
    const std::int64_t e = (bucket - 16) / bucket_steps + 5, step = (bucket - 16) % bucket_steps;
    // Exact: bucket_steps is a power of two.
    return std::ldexp(static_cast<double>(bucket_steps + step + 1) / (2.0 * bucket_steps),
                      static_cast<int>(e));
}

} // namespace rf::scores
