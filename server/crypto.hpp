// The service's hashes and secrets: SHA-256 and tokens from the system's random source.
#pragma once

#include <string>
#include <string_view>

namespace rf::scores {

// SHA-256 of the bytes, as 64 lower-case hex digits.
std::string sha256_hex(std::string_view bytes);
// 256 random bits as 64 lower-case hex digits (getrandom(2)); aborts when the system has none.
std::string random_token();
// A random whole number below `bound` (above 0), from the same source.
unsigned random_below(unsigned bound);

} // namespace rf::scores
