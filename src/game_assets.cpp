// The tables the build generates from assets/, gathered for the engine.
#include "game_assets.hpp"

#include <cstddef>

namespace rf {

// Written by cmake/embed_assets.cmake and the bakers in tools/bake.
namespace assets::generated {
extern const entry table[];
extern const std::size_t table_size;
} // namespace assets::generated
namespace generated {
extern const baked_sprite sprites[];
extern const std::size_t sprite_count;
extern const baked_font fonts[];
extern const std::size_t font_count;
void unpack_pixels();
} // namespace generated
namespace audio::generated {
extern const baked_sound baked[];
extern const std::size_t baked_count;
} // namespace audio::generated

namespace {

// The sprites' pixels are stored packed (tools/bake/bake_sprites.cpp) and unpacked in place once,
// before anything can see them.
embedded_assets unpacked_assets() {
    generated::unpack_pixels();
    return {
        {assets::generated::table, assets::generated::table_size},
        {generated::sprites, generated::sprite_count},
        {generated::fonts, generated::font_count},
        {audio::generated::baked, audio::generated::baked_count},
    };
}

} // namespace

const embedded_assets& game_assets() {
    static const embedded_assets content = unpacked_assets();
    return content;
}

} // namespace rf
