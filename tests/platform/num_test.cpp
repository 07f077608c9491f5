// Reading numbers from outside: what counts as a number, and conversions that never overflow;
// writing them: the same texts the C and C++ libraries wrote before, on every build.
#include "platform/num.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace rf {
namespace {

// Each row gives a text and the double it must read as, or an empty optional when the whole text
// has to be refused. A refusal covers stray characters at either end as well as values that do not
// fit.
TEST(num_reading, a_real_is_a_whole_text_holding_a_finite_double) {
    struct row {
        const char* text;
        std::optional<double> want;
    };
    // The least subnormal is about 4.94e-324, so half of it, about 2.47e-324, is the border:
    // 3e-324 lies above and rounds up to it, 2e-324 lies below and would become 0. A text with a
    // nonzero digit that ends as 0 is refused, while a written zero is accepted.
    const row rows[] = {
        {"12", 12},
        {"-0.5", -0.5},
        {"1e3", 1000},
        {".5", 0.5},
        {"5.", 5},
        {"1e-310", 1e-310}, // a subnormal is a number like any other
        {"4.9e-324", 4.9e-324},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"3e-324", 4.9e-324}, // rounds up to the least subnormal
        {"0e-999999", 0},     // a written 0 is 0 at any exponent
        {"-0", -0.0},
        {"1e309", std::nullopt},  // too large for a double
        {"1e-400", std::nullopt}, // too close to 0 for one
        {"2e-324", std::nullopt}, // rounds down to 0
        {"1e-99999999999999999999", std::nullopt},
        {"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000001",
         std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"nan", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"12abc", std::nullopt},
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
    };
    for (const row& r : rows) {
        auto got = num::parse_real(r.text);
        EXPECT_EQ(got.has_value(), r.want.has_value()) << r.text;
        if (got && r.want) {
            // The bits are compared because == takes 0.0 and -0.0 as equal, which would let "-0"
            // lose its sign unnoticed.
            EXPECT_EQ(num::bits(*got), num::bits(*r.want)) << r.text;
        }
    }
    // The prefix form (the save file's) reads the number a text starts with.
    std::size_t used = 0;
    EXPECT_EQ(num::read_real("12abc", &used), 12);
    EXPECT_EQ(used, 2u);
    // The number is taken at its full length before its range is judged: 1e999 is too large, and
    // the reader must not fall back to the shorter "1".
    EXPECT_FALSE(num::read_real("1e999x"));
}

// Texts made of number-like pieces ("1", ".", "e-", "inf", "324", ...) and doubles printed to
// every precision: what the game read before (through std::from_chars) it reads now.
std::vector<std::string> number_like_texts() {
    static const char* const pieces[] = {"0",   "1",
                                         "9",   "5",
                                         ".",   "e",
                                         "E",   "-",
                                         "+",   "x",
                                         "i",   "n",
                                         "f",   " ",
                                         "00",  "123",
                                         "e-",  "e+",
                                         "400", "324",
                                         "308", "inf",
                                         "nan", "(",
                                         "0x1", "99999999999999999999"};
    // A fixed seed gives the same sequence on each run, so a failing text comes up again.
    std::mt19937_64 rng(18);
    std::vector<std::string> out;
    for (int i = 0; i < 200000; ++i) {
        std::string s;
        // One to six pieces are joined, which yields good numbers, numbers with a tail and plain
        // nonsense, such as "1" + "e-" + "x".
        for (int n = 1 + static_cast<int>(rng() % 6); n > 0; --n)
            s += pieces[rng() % std::size(pieces)];
        out.push_back(s);
    }
    // Random bit patterns reach subnormals and both ends of the range, and also infinities and
    // NaNs, which print as words. With up to 19 significant digits, some texts carry more than the
    // 17 that identify a double.
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t b = rng();
        double v;
        std::memcpy(&v, &b, sizeof v);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*g", 1 + static_cast<int>(rng() % 19), v);
        out.push_back(buf);
    }
    return out;
}

TEST(num_reading, a_number_reads_as_the_standard_library_read_it) {
#if defined(__cpp_lib_to_chars)
    for (const std::string& text : number_like_texts()) {
        double old = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), old);
        // std::from_chars succeeds on "inf" and "nan", but read_real must refuse them, so only a
        // finite result counts as a number here.
        const bool had = ec == std::errc() && std::isfinite(old);
        std::size_t used = 0;
        auto got = num::read_real(text, &used);
        ASSERT_EQ(got.has_value(), had) << text;
        if (!got) continue;
        ASSERT_EQ(num::bits(*got), num::bits(old)) << text;
        // The length read matters as much as the value: in "1e-" the exponent has no digits, so
        // the number is "1" and used must be 1.
        ASSERT_EQ(used, static_cast<std::size_t>(end - text.data())) << text;
    }
#else
    GTEST_SKIP() << "this C++ library has no std::from_chars for double to compare with";
#endif
}

// The limit passed as max is itself allowed: 2147483647 passes under a max of 2147483647 and
// 2147483648 does not. Leading zeros are accepted, signs are not, even on zero.
TEST(num_reading, digits_are_decimal_digits_only_and_exact_to_64_bits) {
    struct row {
        const char* text;
        std::uint64_t max;
        std::optional<std::uint64_t> want;
    };
    const row rows[] = {
        {"0", UINT64_MAX, 0},
        {"007", UINT64_MAX, 7},
        {"18446744073709551615", UINT64_MAX, UINT64_MAX},
        {"18446744073709551616", UINT64_MAX, std::nullopt},
        {"99999999999999999999", UINT64_MAX, std::nullopt},
        {"9007199254740993", UINT64_MAX, 9007199254740993u}, // not a double, still exact
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 2147483647, std::nullopt},
        {"-1", UINT64_MAX, std::nullopt},
        {"-0", UINT64_MAX, std::nullopt},
        {"+1", UINT64_MAX, std::nullopt},
        {"1e3", UINT64_MAX, std::nullopt},
        {"1.0", UINT64_MAX, std::nullopt},
        {" 1", UINT64_MAX, std::nullopt},
        {"", UINT64_MAX, std::nullopt},
    };
    for (const row& r : rows)
        EXPECT_EQ(num::parse_digits(r.text, r.max), r.want) << r.text;
}

TEST(num_reading, a_conversion_to_an_integer_type_is_empty_outside_the_type) {
    EXPECT_EQ(num::to_integer<int>(2.9), 2);
    EXPECT_EQ(num::to_integer<int>(-2.9), -2);
    EXPECT_EQ(num::to_integer<int>(1e-310), 0);
    EXPECT_EQ(num::to_integer<int>(2147483647.5), INT_MAX);
    EXPECT_EQ(num::to_integer<int>(-2147483648.9), INT_MIN);
    for (double out :
         {2147483648.0, -2147483649.0, 1e19, -1e19, 1e308, HUGE_VAL, -HUGE_VAL, double(NAN)})
        EXPECT_FALSE(num::to_integer<int>(out)) << out;
    // -2^63 is exactly INT64_MIN and fits. INT64_MAX has no double of its own and rounds to 2^63,
    // so an upper check written as v <= double(INT64_MAX) would wrongly admit the 2^63 tested
    // next.
    EXPECT_EQ(num::to_integer<std::int64_t>(-9223372036854775808.0), INT64_MIN);
    EXPECT_FALSE(num::to_integer<std::int64_t>(9223372036854775808.0));
    EXPECT_FALSE(num::to_integer<std::uint8_t>(256));
    EXPECT_FALSE(num::to_integer<unsigned>(-1));
    // Negative input is not refused as such: -0.5 drops to 0, which unsigned can hold, while -1
    // cannot be held.
    EXPECT_EQ(num::to_integer<unsigned>(-0.5), 0u);
}

TEST(num_writing, numbers_are_written_as_before) {
    struct row {
        double value;
        const char* text;  // to_text: whole, or two decimals
        const char* exact; // to_exact_text: the shortest that reads back
    };
    // The exact text is the shorter of plain and exponent notation, and plain wins a draw: 0.001
    // and 1e-03 both take five characters, so 0.001 stays, whereas 1e+05 beats 100000 by one.
    // Values that are not finite are written as 0 in both forms.
    const row rows[] = {
        {0, "0", "0"},
        {-0.0, "0", "-0"},
        {15080, "15080", "15080"},
        {-3, "-3", "-3"},
        {12.345, "12.35", "12.345"},
        {7.5, "7.50", "7.5"},
        {0.125, "0.12", "0.125"}, // a tie goes to the even digit
        {0.375, "0.38", "0.375"},
        {2.675, "2.67", "2.675"}, // below the tie in binary
        {-0.001, "-0.00", "-0.001"},
        {0.1, "0.10", "0.1"},
        {1e-3, "0.00", "0.001"},
        {1e-4, "0.00", "1e-04"}, // shorter than 0.0001
        {1e-5, "0.00", "1e-05"},
        {-1.5e-7, "-0.00", "-1.5e-07"},
        {1e5, "100000", "1e+05"},
        {123456, "123456", "123456"},
        {1e15, "1000000000000000.00", "1e+15"},
        {1e16, "10000000000000000.00", "1e+16"},
        {83.466666666, "83.47", "83.466666666"},
        {1152921504606846976.0, "1152921504606846976.00", "1152921504606846976"}, // 2^60
        {1e22, "10000000000000000000000.00", "1e+22"},
        {1.7976931348623157e308, nullptr, "1.7976931348623157e+308"},
        {4.9e-324, "0.00", "5e-324"},
        {2.2250738585072014e-308, "0.00", "2.2250738585072014e-308"},
        {HUGE_VAL, "0", "0"},
        {-HUGE_VAL, "0", "0"},
        {double(NAN), "0", "0"},
    };
    for (const row& r : rows) {
        // A null text means the row makes no claim about to_text. The guard is needed because a
        // std::string must not be compared with a null pointer.
        if (r.text) {
            EXPECT_EQ(num::to_text(r.value), r.text) << r.exact;
        }
        EXPECT_EQ(num::to_exact_text(r.value), r.exact) << r.exact;
    }
    EXPECT_EQ(num::to_text(1e300).size(), 301u + 3u); // every digit, and ".00"
    // to_fixed keeps the sign of a negative zero, unlike to_text, which writes plain 0 for the
    // same value in the table above.
    EXPECT_EQ(num::to_fixed(-0.0, 2), "-0.00");
    // 2.5, 3.5 and 12.0625 are exact in binary, so these are true ties and go to the even digit:
    // 2, 4 and 12.062.
    EXPECT_EQ(num::to_fixed(2.5, 0), "2");
    EXPECT_EQ(num::to_fixed(3.5, 0), "4");
    EXPECT_EQ(num::to_fixed(12.0625, 3), "12.062");
    EXPECT_EQ(num::to_fixed(0.1, 6), "0.100000");
}

// Doubles of every kind: any bit pattern, decimal steps at many scales, whole numbers of any
// size, and binary fractions (whose ties are exact).
std::vector<double> sample_doubles() {
    std::mt19937_64 rng(60);
    std::vector<double> out;
    // The size picks the kind of the next value, and a value that is not finite leaves the size as
    // it was, so the same kind is drawn again. The result holds exactly 25000 of each kind.
    while (out.size() < 100000) {
        double v = 0;
        switch (out.size() % 4) {
        case 0: {
            const std::uint64_t b = rng();
            std::memcpy(&v, &b, sizeof v);
            break;
        }
        case 1:
            // A whole number from -10000000 to 10000000 is scaled by a power of ten from -20 to
            // 19. The remainder is taken while the value is still unsigned, and only then shifted
            // below zero.
            v = static_cast<double>(static_cast<std::int64_t>(rng() % 20000001) - 10000000) *
                std::pow(10.0, static_cast<int>(rng() % 40) - 20);
            break;
        case 2:
            // The random shift of 0 to 63 bits spreads the sizes over all magnitudes; without it
            // nearly all values would be close to the top of the range. With no shift the top bit
            // can be set, which gives negative numbers.
            v = static_cast<double>(static_cast<std::int64_t>(rng() >> (rng() % 64)));
            break;
        default:
            // A shift of at least 11 leaves at most 53 bits, which a double holds exactly, and
            // dividing by a power of two up to 2^59 loses nothing. Values such as 5 / 2 = 2.5 are
            // therefore real ties.
            v = std::ldexp(static_cast<double>(rng() >> (11 + rng() % 50)),
                           -static_cast<int>(rng() % 60));
        }
        if (std::isfinite(v)) out.push_back(v);
    }
    return out;
}

TEST(num_writing, the_shortest_text_is_what_std_to_chars_wrote) {
#if defined(__cpp_lib_to_chars)
    for (double v : sample_doubles()) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        ASSERT_EQ(ec, std::errc());
        // std::to_chars writes no terminating zero, so the expected string is built from the range
        // it reports.
        ASSERT_EQ(num::to_exact_text(v), std::string(buf, end)) << num::bits(v);
    }
#else
    GTEST_SKIP() << "this C++ library has no std::to_chars for double to compare with";
#endif
}

TEST(num_writing, fixed_decimals_are_what_printf_wrote) {
    for (double v : sample_doubles()) {
        for (int places : {0, 1, 2, 3, 6}) {
            // The largest double has 309 digits before the point; with a sign, the point, six
            // decimals and the final zero that is 318 characters, so nothing is cut off.
            char buf[400];
            std::snprintf(buf, sizeof buf, "%.*f", places, v);
            ASSERT_EQ(num::to_fixed(v, places), buf) << num::bits(v);
        }
    }
}

TEST(num_rounding, round_is_std_round_to_the_bit) {
    // 0.49999999999999994 is the largest double below 0.5: adding 0.5 to it gives 1.0, so a
    // rounding done as floor(v + 0.5) would fail here. 4503599627370495.5 is 2^52 - 0.5, the last
    // half there is, as doubles from 2^52 on are whole.
    const double edges[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            1.5,
                            -2.5,
                            0.49999999999999994,
                            -0.49999999999999994,
                            0.3,
                            -0.3,
                            4503599627370495.5,
                            -4503599627370495.5,
                            0x1p52,
                            0x1p52 + 1,
                            -0x1p53,
                            1e300,
                            4.9e-324,
                            -4.9e-324,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
    // Comparing bytes tells -0.0 from 0.0, which matters since std::round(-0.3) is -0.0. NaN is
    // checked apart, by kind and not by its bits.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (double v : edges)
        EXPECT_TRUE(same(num::round(v), std::round(v))) << v;
    EXPECT_TRUE(std::isnan(num::round(std::numeric_limits<double>::quiet_NaN())));
    // Placements and turns as the game computes them: halves and near-halves at every scale.
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> spread(-2000, 2000);
    for (int i = 0; i < 200000; ++i) {
        // Every third value is an exact half, where the direction shows: -2.5 must go away from
        // zero to -3. The others are divided by 1 to 5 to vary their scale.
        const double v = i % 3 == 0 ? std::floor(spread(gen)) + 0.5 : spread(gen) / (1 + i % 5);
        ASSERT_TRUE(same(num::round(v), std::round(v))) << v;
    }
}

} // namespace
} // namespace rf
