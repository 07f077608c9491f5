// The periods a board is kept for: UTC days and ISO weeks, and all time.
#pragma once

#include "request.hpp"

#include <cstdint>
#include <string>

namespace rf::scores {

// The key of the period of `p` that holds the moment `unix_seconds`: "2026-12-31",
// "2026-W53", or "all".
std::string period_key(period p, std::int64_t unix_seconds);
const char* period_name(period p);

} // namespace rf::scores
