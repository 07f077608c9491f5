// The number-to-text rules, and reading numbers from text.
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

std::optional<double> read_real(std::string_view text, std::size_t* used) {
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec != std::errc() || !std::isfinite(d)) return std::nullopt;
    if (used) *used = static_cast<std::size_t>(end - text.data());
    return d;
}

std::optional<double> parse_real(std::string_view text) {
    std::size_t used = 0;
    auto d = read_real(text, &used);
    if (!d || used != text.size()) return std::nullopt;
    return d;
}

std::optional<std::uint64_t> parse_digits(std::string_view text, std::uint64_t max) {
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v > max) return std::nullopt;
    return v;
}

} // namespace rf::num
