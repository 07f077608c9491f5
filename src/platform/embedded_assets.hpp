// What a game embeds in its executable and hands to the engine: its text assets, and the
// sprites, fonts and sounds the build baked from them.
#pragma once

#include "platform/assets.hpp"
#include "platform/audio/baked.hpp"
#include "platform/baked_sprites.hpp"

#include <span>

namespace rf {

struct embedded_assets {
    std::span<const assets::entry> files;       // by path, relative to assets/
    std::span<const baked_sprite> sprites;      // in the order of their file names
    std::span<const baked_font> fonts;          // the same
    std::span<const audio::baked_sound> sounds; // effects first, then tracks, each by name
};

} // namespace rf
