// The game's sounds as rendered at build time (tools/bake/bake_sounds.cpp): 16-bit samples
// embedded in the executable, ready for the mixer to play where they lie.
#pragma once

#include <cstddef>
#include <span>

namespace rf::audio {

struct baked_sound {
    const char* name; // the file name without its extension
    bool is_music;
    int rate;
    const unsigned char* pcm; // 16-bit little-endian mono samples
    std::size_t frames;
};

// Every sound of assets/sounds and assets/music: effects first, then tracks, each by name.
std::span<const baked_sound> baked_sounds();

namespace generated {
extern const baked_sound baked[];
extern const std::size_t baked_count;
} // namespace generated

} // namespace rf::audio
