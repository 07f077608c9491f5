// A rendered sound: mono float samples in -1..1 at a sample rate, and its 16-bit form.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rf::audio {

struct sample_buffer {
    int rate = 44100;
    std::vector<float> samples;

    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

// The one rounding from float to 16-bit: the WAV export and the sounds baked into the executable
// both go through it, so the two always hold the same numbers.
inline std::int16_t to_pcm16(float s) {
    const double v = std::clamp(double(s), -1.0, 1.0) * 32767.0;
    return static_cast<std::int16_t>(std::lround(v));
}

// Reads sample `i` of 16-bit little-endian data (byte by byte, so any alignment and host will do).
inline std::int16_t pcm16_at(const unsigned char* data, std::size_t i) {
    return static_cast<std::int16_t>(std::uint16_t(data[2 * i] | data[2 * i + 1] << 8));
}

} // namespace rf::audio
