// Sprites and fonts as parsed at build time (tools/bake/bake_sprites.cpp): ready pixels embedded
// in the executable, which the sprite library's frames view in place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sprite.hpp"

namespace rf {

struct baked_sprite {
    const char* name;
    int width, height;
    int origin_x, origin_y;
    pixel_box bbox;
    int frame_count;
    const std::uint32_t* pixels;    // frame_count frames of width x height, as in sprite::frames
    const std::uint32_t* row_start; // as in sprite_runs
    const std::uint8_t* solid;
    const pixel_run* runs;
};

struct baked_font {
    const char* name;
    int height, baseline, spacing;
    int widths[95];
    baked_sprite atlas;
};

} // namespace rf
