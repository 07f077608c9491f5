// The request readers and the rank buckets, on the cases at their edges.
#include "boards.hpp"
#include "periods.hpp"
#include "request.hpp"

#include <gtest/gtest.h>

namespace rf::scores {
namespace {

// Checks the pure functions behind the API, with no server: text from a request becomes an index,
// id, token or query, a time becomes a period key, and round values become buckets, contributions
// and achievements. Readers return a result that tests false on bad text, so the tests dereference
// value only where success is expected. Names count from one and indexes from zero.
TEST(scores_request, ids_tokens_and_queries_are_read_strictly) {
    EXPECT_EQ(*board_of("steam_1").value, 0);
    EXPECT_EQ(*board_of("steam_6").value, 5);
    EXPECT_EQ(*achievement_of("steam_15").value, 14);
    for (const char* bad : {"steam_0", "steam_7", "steam_01", "steam_", "steam_-1", "Steam_1",
                            "steam_1 ", "steam_99999999999"})
        EXPECT_FALSE(board_of(bad)) << bad;
    EXPECT_FALSE(achievement_of("steam_16"));

    // The last entry has nineteen digits and exceeds the largest signed 64-bit value,
    // 9223372036854775807.
    for (const char* bad : {"", "0", "01", "-1", "+1", "1x", "9999999999999999999"})
        EXPECT_FALSE(id_of(bad)) << bad;
    EXPECT_EQ(*id_of("42").value, 42);

    const std::string hex(64, 'f');
    EXPECT_EQ(bearer_token("Bearer " + hex), hex);
    for (const std::string& bad : {"bearer " + hex, "Bearer " + hex + "0",
                                   "Bearer " + std::string(64, 'F'), std::string("Bearer ")})
        EXPECT_FALSE(bearer_token(bad)) << bad;

    const auto q = board_query_of("week", "100", "me");
    ASSERT_TRUE(q);
    EXPECT_EQ(q.value->p, period::week);
    EXPECT_EQ(q.value->limit, 100);
    EXPECT_TRUE(q.value->around_me);
    EXPECT_EQ(board_query_of({}, {}, {}).value->limit, 10);
}

TEST(scores_request, periods_are_utc_days_and_iso_weeks) {
    // 2027-01-01 00:00:00 UTC is a Friday of 2026's 53rd ISO week; 2026-12-28 is its Monday.
    EXPECT_EQ(period_key(period::day, 1798761600), "2027-01-01");
    EXPECT_EQ(period_key(period::week, 1798761600), "2026-W53");
    EXPECT_EQ(period_key(period::week, 1798761600 - 4 * 86400), "2026-W53");
    // Five days back is Sunday 2026-12-27, the last day of the week before.
    EXPECT_EQ(period_key(period::week, 1798761600 - 5 * 86400), "2026-W52");
    EXPECT_EQ(period_key(period::all, 0), "all");
}

TEST(scores_boards, every_value_lies_in_its_bucket_and_buckets_keep_order) {
    for (double v : {0.0, 0.5, 1.0, 15.99, 16.0, 16.9, 17.0, 31.99, 32.0, 33.9, 34.0, 1e6,
                     151551703.0, 1e12, 3776.6666666665806}) {
        const std::int64_t b = bucket_of(v);
        EXPECT_LT(v, bucket_end(b)) << v;
        // Bucket 0 has no lower neighbour; for the others the previous end is an inclusive lower
        // bound.
        if (b > 0) {
            EXPECT_GE(v, bucket_end(b - 1)) << v;
        }
    }
    // Adding 1 moves the walk off zero: 0, 1, 2.37 and so on.
    for (double v = 0; v < 1e9; v = v * 1.37 + 1)
        EXPECT_LE(bucket_of(v), bucket_of(v * 1.37 + 1)) << v;
}

TEST(scores_boards, lifetime_boards_count_a_zero_as_one_and_best_boards_skip_it) {
    const round_values zero{};
    EXPECT_EQ(contribution(board_rules[1], zero), 1);
    EXPECT_EQ(contribution(board_rules[4], zero), 1);
    EXPECT_FALSE(enters_board(board_rules[0], contribution(board_rules[0], zero)));
    EXPECT_EQ(proven_achievements(zero, 0), std::vector<int>{0});
    // 15080 and 1337 are both just enough; one less of each proves only index 0. The vector's
    // order is compared too.
    EXPECT_EQ(proven_achievements({15080, 1, 1, 1}, 1337), (std::vector<int>{0, 12, 9}));
    EXPECT_EQ(proven_achievements({15079, 1, 1, 1}, 1336), std::vector<int>{0});
}

} // namespace
} // namespace rf::scores
