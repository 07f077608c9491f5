// Sprites and fonts: pixel pictures parsed from the game's text assets (at build time).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rf {

// Collision box in pixels of a frame, inclusive bounds.
struct pixel_box {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
};

struct sprite {
    std::string name;
    int width = 0, height = 0;
    int origin_x = 0, origin_y = 0;                 // the anchor by which the sprite is placed
    pixel_box bbox;                                 // the collision box
    std::vector<std::vector<std::uint32_t>> frames; // RGBA8888 (r in the low byte), row-major

    int frame_count() const { return static_cast<int>(frames.size()); }
};

struct font {
    std::string name;
    int height = 0;
    int baseline = 0;
    int spacing = 1;
    std::array<int, 95> widths{}; // of the printable ASCII glyphs, space to '~'
    sprite atlas;                 // one frame per glyph, each `cell_width` wide, drawn white

    // Width in pixels of `text` drawn at scale 1 (glyph widths plus the spacing between them).
    int text_width(std::string_view text) const;
    int glyph_index(char c) const;
};

// Parses one sprite file. On failure returns false and sets *error ("NAME line N: ...").
bool parse_sprite(std::string_view name, std::string_view text,
                  const std::map<char, std::uint32_t>& palette, sprite& out, std::string* error);
bool parse_font(std::string_view name, std::string_view text, font& out, std::string* error);
bool parse_palette(std::string_view text, std::map<char, std::uint32_t>& out, std::string* error);

// Every sprite and font of the game, loaded once at start-up from the pixels the build parsed.
class sprite_library {
  public:
    // Loads everything. The files were checked when the build parsed them, so this always
    // succeeds; the signature stays that of a loader that can fail.
    bool load_embedded(std::string* error);
    void add(sprite s);

    // The named sprite, or a visible stand-in (reported once on stderr) when there is none.
    const sprite* get(std::string_view name) const;
    const sprite* find(std::string_view name) const; // nullptr when missing
    const font* get_font(std::string_view name) const;
    const std::vector<std::unique_ptr<sprite>>& all() const { return sprites_; }
    const std::vector<std::unique_ptr<font>>& fonts() const { return fonts_; }

  private:
    std::vector<std::unique_ptr<sprite>> sprites_;
    // Kinds look their part pictures up by name every tick: a hash, found without a string copy.
    struct name_hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, sprite*, name_hash, std::equal_to<>> by_name_;
    std::vector<std::unique_ptr<font>> fonts_;
    mutable std::map<std::string, std::unique_ptr<sprite>, std::less<>> missing_;
};

} // namespace rf
