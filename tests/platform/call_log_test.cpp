// The record of outside calls stays bounded however long the game runs.
#include "platform/services.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

namespace rf {
namespace {

// Runs a call_log through several times its keep limit and compares what it hands back with what
// was put in. Each log is built on the address of the test's own tick variable, so the value
// assigned before an add is the one that entry is stamped with. One test keeps a plain json array
// beside the log, trimmed by the rule the log has to follow, and another gives two logs the same
// entries, once as fields and once as json. Both compare through same(), which tells apart numbers
// that json equality would let pass.
TEST(call_log, keeps_the_newest_entries_and_counts_the_dropped_ones) {
    std::int64_t tick = 0;
    call_log log(&tick);
    // Enough for two trims: the log fills to 2 * keep, falls to keep and takes one more, fills
    // again after 3 * keep entries and is cut again, which leaves keep + 7 entries with 2 * keep
    // dropped.
    const std::size_t total = 3 * call_log::keep + 7;
    for (std::size_t i = 0; i < total; ++i) {
        tick = static_cast<std::int64_t>(i);
        log.add({{"n", i}});
        ASSERT_LE(log.entries().size(), 2 * call_log::keep);
    }
    EXPECT_GE(log.entries().size(), call_log::keep);
    EXPECT_EQ(static_cast<std::size_t>(log.dropped()) + log.entries().size(), total);
    EXPECT_EQ(log.entries().back()["n"], total - 1);
    EXPECT_EQ(log.entries().back()["tick"], static_cast<std::int64_t>(total - 1));
    // Entries are numbered from 0, so the number of the oldest one kept equals the count of those
    // dropped before it.
    EXPECT_EQ(log.entries().front()["n"], static_cast<std::size_t>(log.dropped()));
}

// What was read back (`got`) is what was added (`want`), of the same json types all the way
// down: a floating 5.0 is no integer 5, nor a negative integer an unsigned one. The one change
// allowed is MessagePack's: it has one type for the integers that are not negative, so a signed 5
// reads back as an unsigned 5, which prints and compares the same.
bool same(const nlohmann::json& got, const nlohmann::json& want) {
    // The allowance runs one way only, from a signed value added to an unsigned one read back. The
    // type test comes before the get, so the get is reached for integers alone.
    const bool widened = got.is_number_unsigned() &&
                         want.type() == nlohmann::json::value_t::number_integer &&
                         want.get<std::int64_t>() >= 0;
    if (got.type() != want.type() && !widened) return false;
    if (got.is_array() || got.is_object()) {
        if (got.size() != want.size()) return false;
        // Equal sizes were checked above, so j cannot run past its end. Objects iterate in key
        // order, which pairs equal keys, and key() may be asked of object iterators only, hence
        // the test before it.
        for (auto i = got.begin(), j = want.begin(); i != got.end(); ++i, ++j)
            if ((got.is_object() && i.key() != j.key()) || !same(*i, *j)) return false;
        return true;
    }
    // The types already agree here, so a NaN, which dump() prints as null, cannot pass for a real
    // null.
    return got.dump() == want.dump(); // also holds for NaN and tells -0.0 from 0.0
}

TEST(call_log, entries_read_back_exactly_as_added_across_trims) {
    std::int64_t tick = 0;
    call_log log(&tick);
    nlohmann::json want = nlohmann::json::array(); // kept as json, trimmed by the same rule
    std::int64_t want_dropped = 0;
    const nlohmann::json* view = nullptr;
    const std::size_t total = 5 * call_log::keep + 3;
    for (std::size_t n = 0; n < total; ++n) {
        // The ticks start at -7 and turn positive at n = 3, so stamps of both signs are read back.
        tick = static_cast<std::int64_t>(n) * 3 - 7;
        const auto k = static_cast<std::int64_t>(n);
        // The fields cover negative integers, unsigned ones past the signed range, both zeros and
        // nested empty containers. The string's length is given as 3 because a plain literal would
        // end at its zero byte.
        nlohmann::json e = {{"i", -k},
                            {"u", std::numeric_limits<std::uint64_t>::max() - n},
                            {"d", n % 5 == 0 ? -0.0 : 0.1 * static_cast<double>(n)},
                            {"s", std::string(n % 300, 'x') + std::string("\0\xc3\xa9", 3)},
                            {"b", n % 2 == 0},
                            {"z", nullptr},
                            {"a", {1, "two", {2.5, nlohmann::json::array()}}},
                            {"o", {{"n", n}, {"empty", nlohmann::json::object()}}}};
        if (n % 97 == 0) e["tick"] = "own tick";
        if (n % 250 == 0) e["nan"] = std::numeric_limits<double>::quiet_NaN();
        // This comes after the other changes since it replaces the whole entry, leaving one that
        // holds nothing but its stamp.
        if (n == 1) e = nlohmann::json::object();

        // The stamp goes in first and the entry's fields over it, so an entry's own tick wins: at
        // n = 97 the result holds "own tick" and not 284.
        nlohmann::json expect = {{"tick", tick}};
        for (auto& [key, v] : e.items())
            expect[key] = v;
        // The trim comes before the push, so a full array of 2 * keep is cut to keep and then
        // grows to keep + 1. Trimming after the push would put the cuts one entry out of step with
        // the log.
        if (want.size() >= 2 * call_log::keep) {
            const std::size_t cut = want.size() - call_log::keep;
            want.erase(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(cut));
            want_dropped += static_cast<std::int64_t>(cut);
        }
        want.push_back(expect);

        ASSERT_TRUE(same(log.add(e), expect)) << n;
        ASSERT_EQ(log.size(), want.size());
        // Read at uneven times: after every entry early on, then rarely, once past two trims.
        if (n < 30 || n % 331 == 0 || n == total - 1) {
            const nlohmann::json& got = log.entries();
            // The first read only records the address; later reads must return that same object
            // with its contents brought up to date.
            if (view) {
                ASSERT_EQ(&got, view) << "the reference stays the same";
            }
            view = &got;
            ASSERT_EQ(log.dropped(), want_dropped);
            ASSERT_TRUE(same(got, want)) << "after entry " << n;
        }
    }
}

TEST(call_log, fields_are_kept_as_the_same_entry_made_as_json_would_be) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The lengths sit on both sides of the points where MessagePack changes its string header: 31
    // and 32, 255 and 256, and one past 65535.
    const std::string texts[] = {"",
                                 std::string(31, 'a'),
                                 std::string(32, 'b'),
                                 std::string(255, 'c'),
                                 std::string(256, 'd'),
                                 std::string(70000, 'e'),
                                 std::string("\0\xc3\xa9", 3)};
    // These are the last value of one packed integer width and the first of the next, on both
    // sides of zero.
    const std::int64_t wholes[] = {
        0,  127, 128, 255,  256,  65535,  65536,  4294967295, 4294967296,  INT64_MAX,
        -1, -32, -33, -128, -129, -32768, -32769, INT32_MIN,  -2147483649, INT64_MIN};
    // Some of these fit a float exactly, such as 65.0, and some do not. A value wrongly narrowed
    // on the way would come back changed: 0.5f + 1e-9 would read as 0.5.
    const double reals[] = {0.0,
                            -0.0,
                            0.1,
                            65.0,
                            -2.5,
                            1e300,
                            nan,
                            inf,
                            -inf,
                            1e-310,
                            3.4028234663852886e38,
                            -3.4028234663852886e38,
                            3.5e38,
                            0.5f + 1e-9};
    std::int64_t tick = -3;
    // Both logs read the one tick, which moves only after both adds, so a pair of entries carries
    // the same stamp.
    call_log as_fields(&tick), as_json(&tick);
    auto both = [&](std::initializer_list<log_field> fields, const nlohmann::json& j) {
        as_fields.add_fields(fields);
        as_json.add(j);
        // Adding one to INT64_MAX would overflow a signed integer, which is undefined.
        if (tick != INT64_MAX) ++tick; // the last ones are logged at the greatest tick
    };
    for (const std::string& t : texts)
        both({{"op", "play"}, {"name", t}}, {{"op", "play"}, {"name", t}});
    for (std::int64_t w : wholes)
        both({{"value", w}, {"a", 1}}, {{"value", w}, {"a", 1}});
    for (double r : reals)
        both({{"gain", r}, {"loop", r > 0}}, {{"gain", r}, {"loop", r > 0}});
    tick = INT64_MAX;
    // Keys the tick sorts among, as many as a short map holds, then one more.
    both({{"tickz", "z"}, {"ti", true}, {"u", 2.5}, {"Tick", -7}},
         {{"tickz", "z"}, {"ti", true}, {"u", 2.5}, {"Tick", -7}});
    // Fourteen fields and the tick make fifteen, the most that MessagePack's short map header can
    // count.
    both({{"a", 1},
          {"b", 2},
          {"c", 3},
          {"d", 4},
          {"e", 5},
          {"f", 6},
          {"g", 7},
          {"h", 8},
          {"i", 9},
          {"j", 10},
          {"k", 11},
          {"l", 12},
          {"m", 13},
          {"n", 14}},
         {{"a", 1},
          {"b", 2},
          {"c", 3},
          {"d", 4},
          {"e", 5},
          {"f", 6},
          {"g", 7},
          {"h", 8},
          {"i", 9},
          {"j", 10},
          {"k", 11},
          {"l", 12},
          {"m", 13},
          {"n", 14}});
    // One field more makes sixteen with the tick, which needs the longer map header.
    both({{"a", 1},
          {"b", 2},
          {"c", 3},
          {"d", 4},
          {"e", 5},
          {"f", 6},
          {"g", 7},
          {"h", 8},
          {"i", 9},
          {"j", 10},
          {"k", 11},
          {"l", 12},
          {"m", 13},
          {"n", 14},
          {"o", "15"}},
         {{"a", 1},
          {"b", 2},
          {"c", 3},
          {"d", 4},
          {"e", 5},
          {"f", 6},
          {"g", 7},
          {"h", 8},
          {"i", 9},
          {"j", 10},
          {"k", 11},
          {"l", 12},
          {"m", 13},
          {"n", 14},
          {"o", "15"}});
    const nlohmann::json& got = as_fields.entries();
    const nlohmann::json& want = as_json.entries();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(same(got[i], want[i])) << got[i].dump() << " is not " << want[i].dump();
        // Packed again, the same bytes: a NaN stays a NaN and -0.0 stays -0.0.
        EXPECT_EQ(nlohmann::json::to_msgpack(got[i]), nlohmann::json::to_msgpack(want[i])) << i;
    }
}

} // namespace
} // namespace rf
