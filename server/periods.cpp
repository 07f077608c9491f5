// Period keys in UTC.
#include "periods.hpp"

#include <ctime>

namespace rf::scores {

std::string period_key(period p, std::int64_t unix_seconds) {
    if (p == period::all) return "all";
    const std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[16];
    // %G and %V are the ISO week's year and number: 2027-01-01 falls in 2026-W53.
    std::strftime(text, sizeof text, p == period::day ? "%Y-%m-%d" : "%G-W%V", &tm);
    return text;
}

const char* period_name(period p) {
    switch (p) {
    case period::day:
        return "day";
    case period::week:
        return "week";
    case period::all:
        return "all";
    }
    return "all";
}

} // namespace rf::scores
