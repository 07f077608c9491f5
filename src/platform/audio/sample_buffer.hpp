// A rendered sound: mono float samples in -1..1 at a sample rate.
#pragma once

#include <vector>

namespace rf::audio {

struct sample_buffer {
    int rate = 44100;
    std::vector<float> samples;

    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

} // namespace rf::audio
