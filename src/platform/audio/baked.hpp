// A sound as rendered at build time (tools/bake/bake_sounds.cpp): 16-bit samples embedded in the
// executable, ready for the mixer to play where they lie.
#pragma once

#include <cstddef>

namespace rf::audio {

struct baked_sound {
    const char* name; // the file name without its extension
    bool is_music;
    int rate;
    const unsigned char* pcm; // 16-bit little-endian mono samples
    std::size_t frames;
};

} // namespace rf::audio
