// Sprites and fonts: pixel pictures parsed from the game's text assets (at build time).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sprite_runs.hpp"

namespace rf {

// Collision box in pixels of a frame, inclusive bounds.
struct pixel_box {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
};

// Every frame's pixels, one frame after another (RGBA8888, r in the low byte, row-major). The
// baked sprites view them where they lie in the executable; sprites made at run time (tests,
// tools) hold their own, and a copy of such a sprite holds a copy.
class sprite_frames {
  public:
    sprite_frames() = default;
    // Pixels that outlive every sprite viewing them.
    static sprite_frames view(std::span<const std::uint32_t> pixels, int count) {
        sprite_frames f;
        f.pixels_ = pixels;
        f.count_ = count;
        return f;
    }
    sprite_frames(std::vector<std::uint32_t> held, int count)
        : held_(std::move(held)), pixels_(held_), count_(count) {}
    sprite_frames(const sprite_frames& o)
        : held_(o.held_), pixels_(o.holds() ? std::span<const std::uint32_t>(held_) : o.pixels_),
          count_(o.count_) {}
    sprite_frames(sprite_frames&& o) noexcept
        : held_(std::move(o.held_)),
          pixels_(held_.empty() ? o.pixels_ : std::span<const std::uint32_t>(held_)),
          count_(o.count_) {
        o.pixels_ = {};
        o.count_ = 0;
    }
    sprite_frames& operator=(sprite_frames o) noexcept {
        held_.swap(o.held_);
        pixels_ = o.pixels_;
        count_ = o.count_;
        return *this;
    }

    int count() const { return count_; }
    std::span<const std::uint32_t> operator[](int f) const {
        const std::size_t n = pixels_.size() / static_cast<std::size_t>(count_);
        return pixels_.subspan(static_cast<std::size_t>(f) * n, n);
    }
    std::span<const std::uint32_t> all() const { return pixels_; }
    bool operator==(const sprite_frames& o) const {
        return count_ == o.count_ &&
               std::equal(pixels_.begin(), pixels_.end(), o.pixels_.begin(), o.pixels_.end());
    }

  private:
    bool holds() const { return !held_.empty(); }
    std::vector<std::uint32_t> held_;
    std::span<const std::uint32_t> pixels_;
    int count_ = 0;
};

struct sprite {
    std::string name;
    int width = 0, height = 0;
    int origin_x = 0, origin_y = 0; // the anchor by which the sprite is placed
    pixel_box bbox;                 // the collision box
    sprite_frames frames;           // frame_count() frames of width x height
    // The frames' run tables as the build made them (unmirrored); empty for sprites made at run
    // time, whose runs the renderer builds itself.
    sprite_runs runs;

    int frame_count() const { return frames.count(); }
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

struct embedded_assets;

// Every sprite and font of the game, loaded once at start-up: views of the pixels the build parsed.
class sprite_library {
  public:
    // Loads every sprite and font of `from`. The files were checked when the build parsed them,
    // so this always succeeds; the signature stays that of a loader that can fail.
    bool load_embedded(const embedded_assets& from, std::string* error);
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
