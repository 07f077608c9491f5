// Number helpers shared by every kind: tolerant comparisons, the one number-to-text rule, and
// the one checked way from text to number and from number to integer. The conversions between
// text and double are the same code on every build (fmt and fast_float, not the C library's or
// the C++ library's), so a number reads and prints alike on the desktop and in the browser.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace rf::num {

// Values built from repeated decimal steps compare as their exact sums (ten steps of 0.1 reach 1).
inline constexpr double tolerance = 1e-5;

inline bool eq(double a, double b) {
    return (a > b ? a - b : b - a) <= tolerance;
}
inline bool ne(double a, double b) {
    return !eq(a, b);
}
inline bool lt(double a, double b) {
    return a < b - tolerance;
}
inline bool le(double a, double b) {
    return a <= b + tolerance;
}
inline bool gt(double a, double b) {
    return a > b + tolerance;
}
inline bool ge(double a, double b) {
    return a >= b - tolerance;
}

// A whole number is written without a point (15080); anything else with exactly two decimals
// (12.345 -> "12.35", 7.5 -> "7.50").
std::string to_text(double value);

// The shortest decimal text that reads back as exactly `value` (used for saved numbers), laid out
// as std::to_chars lays it out: the shorter of the plain and the exponent form ("0.1", "1e+05",
// "1.5e-07", "-0"), the plain one on a tie, and a whole number in the plain form with all its
// exact digits (2^60 is "1152921504606846976", not "1152921504606847000"). Not finite gives "0".
std::string to_exact_text(double value);

// `value` with exactly `places` decimals, the exact binary value rounded to the nearest and ties
// to even, as printf's "%.*f" writes it (to_fixed(0.125, 2) is "0.12", 1e300 has all its 301
// digits, -0.0 is "-0.00"); used for messages and reports.
std::string to_fixed(double value, int places);

// Every number that comes from outside (the command line, scripts, the save file, the room
// file) is read by these, so that what counts as a number is decided in one place.

// Reads the decimal number at the start of `text` ("12", "-0.5", "1e3", ".5"; not "+1", " 1",
// "inf", "nan" or hex) and sets *used to the characters it took. Empty when there is none, or
// when it is too large or too close to 0 for a double (1e999, 1e-400); a subnormal such as
// 1e-310 is read as it is.
std::optional<double> read_real(std::string_view text, std::size_t* used = nullptr);

// The whole text as such a number; empty when anything follows it ("12abc", "1 ").
std::optional<double> parse_real(std::string_view text);

// The whole text as a whole number from 0 to `max`, in decimal digits only ("007" is 7; "+1",
// "-0", "1e3", "1.0" and " 1" are not). It never goes through a double, so every 64-bit value
// is exact.
std::optional<std::uint64_t> parse_digits(std::string_view text, std::uint64_t max = UINT64_MAX);

// `value` as the integer type T with its fraction dropped (2.9 gives 2, -2.9 gives -2); empty
// when it is not finite or the result lies outside T. A plain cast of such a value is undefined.
template <class T> std::optional<T> to_integer(double value) {
    static_assert(std::is_integral_v<T>);
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = std::trunc(value);
    // T's least value and its greatest plus one are 0 or powers of two, exact as doubles.
    constexpr double least = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double beyond = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (whole < least || whole >= beyond) return std::nullopt;
    return static_cast<T>(whole);
}

// The bits of a double, for comparing values exactly (-0 is not 0, a NaN is itself) and for
// hashing them.
inline std::uint64_t bits(double value) {
    static_assert(sizeof(double) == sizeof(std::uint64_t));
    std::uint64_t b;
    std::memcpy(&b, &value, sizeof b);
    return b;
}
// The double of those bits.
inline double from_bits(std::uint64_t b) {
    double value;
    std::memcpy(&value, &b, sizeof value);
    return value;
}

// What std::round gives (halves away from zero, a zero keeping its sign), in a few inline
// instructions: without a rounding instruction in the target (x86-64's first level has none)
// std::round is a call into the C library, and the rig rounds five placements per baddie a tick.
inline double round(double v) {
    if (!(std::fabs(v) < 0x1p52)) return v; // already whole, or infinite, or NaN
    const double whole = static_cast<double>(static_cast<std::int64_t>(v)); // toward zero, exact
    const double rest = v - whole;                                          // exact
    const double r = rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
    return std::copysign(r, v);
}

} // namespace rf::num
