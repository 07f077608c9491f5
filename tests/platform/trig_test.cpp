// The game's own trigonometry and vector length: exact where the answer is exact, within an ulp
// or two elsewhere, with atan2's and hypot's conventions at zeros, infinities and NaN.
#include "platform/trig.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace rf {
namespace {

// Checks the trigonometry against three kinds of reference: tables of known values, long double
// results over a sweep of angles, and its own single functions for the combined ones. Where a
// result has to be rounded, ulps turns the error into a count of doubles and the test sets a limit
// on it; where the bits matter, the tests use plain equality, the sign bit or memcmp instead. The
// last test demands bit equality with cos_degrees and sin_degrees, so the accuracy shown for those
// two carries over to cos_sin_degrees. The tests share no state, so their order does not matter.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// How many doubles lie between a and b.
std::int64_t ulps(double a, double b) {
    // Maps a double to an integer that rises with it, so neighbouring doubles get neighbouring
    // keys even across zero. Negative doubles have the top bit set and read as negative integers
    // running the wrong way; taking them from the minimum flips them. -0.0 is the minimum itself
    // and maps to 0, the key of +0.0, so ulps cannot see the sign of a zero.
    auto key = [](double v) {
        std::int64_t i;
        static_assert(sizeof i == sizeof v);
        std::memcpy(&i, &v, sizeof v);
        return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
    };
    const std::int64_t d = key(a) - key(b);
    return d < 0 ? -d : d;
}

TEST(trig, whole_quarter_turns_are_exact_at_any_size) {
    struct row {
        double degrees, cos, sin;
    };
    // 90.0 * 1e12 is 2.5e11 whole turns, so it must give exactly the values of 0 degrees.
    const row rows[] = {
        {0, 1, 0},
        {90, 0, 1},
        {180, -1, 0},
        {270, 0, -1},
        {360, 1, 0},
        {-90, 0, -1},
        {450, 0, 1},
        {-540, -1, 0},
        {90.0 * 1e12, 1, 0},
        {60, 0.5, 0.8660254037844386},
        {30, 0.8660254037844387, 0.5},
        {45, 0.7071067811865476, 0.7071067811865476},
    };
    for (const row& r : rows) {
        // An expected zero gets no tolerance: going through a rounded pi would leave a tiny
        // remainder, which is an enormous number of doubles away from 0.
        EXPECT_LE(ulps(trig::cos_degrees(r.degrees), r.cos), r.cos == 0 ? 0 : 1) << r.degrees;
        EXPECT_LE(ulps(trig::sin_degrees(r.degrees), r.sin), r.sin == 0 ? 0 : 1) << r.degrees;
    }
    // The sine keeps the sign of a zero (the engine compares angles bit for bit).
    EXPECT_TRUE(std::signbit(trig::sin_degrees(-0.0)));
    EXPECT_FALSE(std::signbit(trig::sin_degrees(0.0)));
    EXPECT_TRUE(std::isnan(trig::cos_degrees(inf)));
    EXPECT_TRUE(std::isnan(trig::sin_degrees(nan)));
}

TEST(trig, a_sweep_of_angles_stays_within_two_ulps_of_the_long_double_answer) {
    const long double per_degree = std::numbers::pi_v<long double> / 180;
    // Reaches about four turns each way. The i % 7 term breaks up the even spacing, and as it
    // takes the sign of i, the angles mirror each other around 0.
    for (int i = -40000; i <= 40000; ++i) {
        const double d = i * 0.0371 + 0.001 * (i % 7);
        // The reference turns back whole quarter turns before it goes to radians, so that it
        // keeps its precision near the zeros of large angles.
        const long double k = std::round(d / 90.0L), rad = (d - 90 * k) * per_degree;
        const long double c = std::cos(rad), s = std::sin(rad);
        // Indexed by the quarter turn q. For d = 100, k is 1 and rad stands for 10 degrees, so the
        // cosine is -s and the sine is c.
        const long double cosines[] = {c, -s, -c, s}, sines[] = {s, c, -s, -c};
        // The remainder of a negative k is negative, so 4 is added before the second remainder: k
        // = -1 gives 3.
        const auto q = static_cast<std::size_t>((static_cast<long long>(k) % 4 + 4) % 4);
        EXPECT_LE(ulps(trig::cos_degrees(d), static_cast<double>(cosines[q])), 2) << d;
        EXPECT_LE(ulps(trig::sin_degrees(d), static_cast<double>(sines[q])), 2) << d;
        const double y = std::sin(i * 0.7) * 30, x = std::cos(i * 1.3) * 20;
        const double want =
            static_cast<double>(std::atan2(static_cast<long double>(y), x) / per_degree);
        EXPECT_LE(ulps(trig::atan2_degrees(y, x), want), 3) << y << " " << x;
    }
}

TEST(trig, atan2_keeps_the_c_librarys_conventions) {
    struct row {
        double y, x, want;
    };
    const row rows[] = {
        {0.0, 0.0, 0},   {-0.0, 0.0, -0.0}, {0.0, -0.0, 180}, {-0.0, -0.0, -180}, {1, 0, 90},
        {-1, -0.0, -90}, {0.0, -5, 180},    {inf, inf, 45},   {-inf, -inf, -135}, {3, inf, 0},
        {3, -inf, 180},  {inf, -2, 90},     {1, 1, 45},       {-1, -1, -135},     {1, -1, 135},
    };
    for (const row& r : rows) {
        const double got = trig::atan2_degrees(r.y, r.x);
        // Equality takes -0.0 and 0.0 as the same, so the sign is compared separately below.
        EXPECT_EQ(got, r.want) << r.y << " " << r.x;
        EXPECT_EQ(std::signbit(got), std::signbit(r.want)) << r.y << " " << r.x;
    }
    EXPECT_TRUE(std::isnan(trig::atan2_degrees(nan, 1)));
}

TEST(trig, hypot_is_correctly_rounded_and_never_overflows_on_the_way) {
    struct row {
        double x, y, want;
    };
    // Squaring 3e300 would overflow and squaring 3e-310 would vanish to 0, so these rows fail
    // without scaling. An infinite side wins even over NaN.
    const row rows[] = {
        {3, 4, 5},
        {-3e300, 4e300, 5e300},
        {3e-310, -4e-310, 5e-310},
        {1, 1e-300, 1},
        {0, -0.0, 0},
        {-inf, nan, inf},
        // Lengths the game met where a C library rounded the other way.
        {-0x1.2ec38a3b938a0p+2, -0x1.49b449d5a5600p+2, 0x1.bfa0c4ce6e3c7p+2},
        {0x1.3f06ae0c41080p+0, 0x1.257a779511760p+2, 0x1.301f6eaa43f4ap+2},
        {0x1.2a73373e0e60ap+3, 0x1.d40926349ce10p+3, 0x1.158c183d20fbfp+4},
        {0x1.f37c6c91a4eabp-2, 0x1.91edcf3cf8befp+2, 0x1.9323b43cc4c87p+2},
    };
    for (const row& r : rows) {
        EXPECT_EQ(trig::hypot(r.x, r.y), r.want) << r.x << " " << r.y;
        // Swapping the sides must not change a single bit.
        EXPECT_EQ(trig::hypot(r.y, r.x), r.want) << r.x << " " << r.y;
    }
    EXPECT_TRUE(std::isnan(trig::hypot(nan, 1)));
}

TEST(trig, the_pair_and_the_remainder_of_a_turn_are_the_single_functions_to_the_bit) {
    // Compares bytes, so -0.0 differs from 0.0. NaNs may differ in their bits, which is why the
    // checks below accept any pair of them.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    std::vector<double> angles = {0.0,
                                  -0.0,
                                  90,
                                  -90,
                                  180,
                                  -180,
                                  270,
                                  360,
                                  -360,
                                  450,
                                  -450,
                                  540,
                                  719.5,
                                  -719.5,
                                  720,
                                  -720,
                                  1e12,
                                  -1e12,
                                  1e300,
                                  45,
                                  -45,
                                  22.5,
                                  359.99999999999994,
                                  inf,
                                  -inf,
                                  nan};
    for (int i = -30000; i <= 30000; ++i)
        angles.push_back(i * 0.0371 + 0.001 * (i % 7));
    for (double d : angles) {
        double c = 0, s = 0;
        trig::cos_sin_degrees(d, c, s);
        const double want_c = trig::cos_degrees(d), want_s = trig::sin_degrees(d);
        EXPECT_TRUE(same(c, want_c) || (std::isnan(c) && std::isnan(want_c))) << d;
        EXPECT_TRUE(same(s, want_s) || (std::isnan(s) && std::isnan(want_s))) << d;
        // The remainder keeps the sign of the angle: -719.5 gives -359.5 and -720 gives -0.0.
        const double r = trig::fmod_360(d), want_r = std::fmod(d, 360);
        EXPECT_TRUE(same(r, want_r) || (std::isnan(r) && std::isnan(want_r))) << d;
    }
}

} // namespace
} // namespace rf
