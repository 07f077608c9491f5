// The number-to-text rules, and reading numbers from text.
#include "platform/num.hpp"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace rf::num {

std::string to_text(double value) {
    if (!std::isfinite(value)) return "0";
    std::string s = value == std::floor(value) && std::fabs(value) < 1e15
                        ? fmt::format("{:.0f}", value)
                        : fmt::format("{:.2f}", value);
    if (s == "-0") s = "0";
    return s;
}

std::string to_exact_text(double value) {
    if (!std::isfinite(value)) return "0";
    // fmt's own form holds the shortest digits that read back as `value` (the same digits
    // std::to_chars finds), in a layout of its own: take the digits and the point's place from
    // it, and lay them out again.
    const std::string own = fmt::format("{}", value);
    const bool negative = std::signbit(value);
    std::string digits;
    int point = -1;
    std::size_t i = negative ? 1 : 0;
    for (; i < own.size() && own[i] != 'e'; ++i) {
        if (own[i] == '.') {
            point = static_cast<int>(digits.size());
        } else {
            digits += own[i];
        }
    }
    if (point < 0) point = static_cast<int>(digits.size());
    if (i < own.size()) point += std::atoi(own.c_str() + i + 1);
    const std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) return negative ? "-0" : "0";
    digits.erase(0, lead);
    point -= static_cast<int>(lead);
    digits.erase(digits.find_last_not_of('0') + 1);
    // Now value = 0.<digits> x 10^point.
    const int n = static_cast<int>(digits.size());

    std::string exponent_form = digits.substr(0, 1);
    if (n > 1) exponent_form.append(".").append(digits, 1);
    const int e = point - 1;
    exponent_form += e < 0 ? "e-" : "e+";
    if (std::abs(e) < 10) exponent_form += '0';
    exponent_form += std::to_string(std::abs(e));

    std::string plain_form;
    if (point >= n) {
        // A whole number is written with its exact digits, as std::to_chars writes it.
        plain_form = fmt::format("{:.0f}", std::fabs(value));
    } else if (point > 0) {
        plain_form = digits.substr(0, static_cast<std::size_t>(point));
        plain_form.append(".").append(digits, static_cast<std::size_t>(point));
    } else {
        plain_form = "0.";
        plain_form.append(static_cast<std::size_t>(-point), '0').append(digits);
    }
    std::string out = negative ? "-" : "";
    out += plain_form.size() <= exponent_form.size() ? plain_form : exponent_form;
    return out;
}

std::string to_fixed(double value, int places) {
    return fmt::format("{:.{}f}", value, places);
}

std::optional<double> read_real(std::string_view text, std::size_t* used) {
    double d = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = fast_float::from_chars(text.data(), end, d);
    if (ec != std::errc() || !std::isfinite(d)) return std::nullopt;
    // fast_float gives 0 for a number too close to 0 for a double (1e-400); that is no number,
    // as too large a one is not.
    if (d == 0) {
        for (const char* p = text.data(); p != stop && *p != 'e' && *p != 'E'; ++p)
            if (*p >= '1' && *p <= '9') return std::nullopt;
    }
    if (used) *used = static_cast<std::size_t>(stop - text.data());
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
