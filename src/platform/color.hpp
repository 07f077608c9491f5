// Colours as red, green, blue triples from 0 to 255.
#pragma once

#include <cstdint>

namespace rf {

struct color {
    std::uint8_t r = 255, g = 255, b = 255;
    friend bool operator==(const color&, const color&) = default;
};

inline constexpr color white{255, 255, 255};
inline constexpr color black{0, 0, 0};

} // namespace rf
