// Number helpers shared by every kind: tolerant comparisons and the one number-to-text rule.
#pragma once

#include <string>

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

// The shortest decimal text that reads back as exactly `value` (used for saved numbers).
std::string to_exact_text(double value);

} // namespace rf::num
