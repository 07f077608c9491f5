// Reading numbers from outside: what counts as a number, and conversions that never overflow.
#include "platform/num.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>

namespace rf {
namespace {

TEST(num_reading, a_real_is_a_whole_text_holding_a_finite_double) {
    struct row {
        const char* text;
        std::optional<double> want;
    };
    const row rows[] = {
        {"12", 12},
        {"-0.5", -0.5},
        {"1e3", 1000},
        {".5", 0.5},
        {"5.", 5},
        {"1e-310", 1e-310}, // a subnormal is a number like any other
        {"4.9e-324", 4.9e-324},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"1e309", std::nullopt},  // too large for a double
        {"1e-400", std::nullopt}, // too close to 0 for one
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
            EXPECT_EQ(*got, *r.want) << r.text;
        }
    }
    // The prefix form (the save file's) reads the number a text starts with.
    std::size_t used = 0;
    EXPECT_EQ(num::read_real("12abc", &used), 12);
    EXPECT_EQ(used, 2u);
    EXPECT_FALSE(num::read_real("1e999x"));
}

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
    EXPECT_EQ(num::to_integer<std::int64_t>(-9223372036854775808.0), INT64_MIN);
    EXPECT_FALSE(num::to_integer<std::int64_t>(9223372036854775808.0));
    EXPECT_FALSE(num::to_integer<std::uint8_t>(256));
    EXPECT_FALSE(num::to_integer<unsigned>(-1));
    EXPECT_EQ(num::to_integer<unsigned>(-0.5), 0u);
}

} // namespace
} // namespace rf
