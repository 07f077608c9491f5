// The number-to-text rules.
#include "platform/num.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rf::num {

std::string to_text(double value) {
    if (!std::isfinite(value)) return "0";
    char buf[64];
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", value);
    } else {
        std::snprintf(buf, sizeof buf, "%.2f", value);
    }
    std::string s = buf;
    if (s == "-0") s = "0";
    return s;
}

std::string to_exact_text(double value) {
    if (!std::isfinite(value)) return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

} // namespace rf::num
