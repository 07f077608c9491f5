// The sprite library: the pictures the build parsed, loaded at start-up, and lookups by name.
#include "platform/sprite.hpp"

#include "platform/embedded_assets.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace rf {

int font::glyph_index(char c) const {
    // 'A' is 65 and gives 33. The unsigned cast keeps bytes above 127 positive; they and control
    // characters become '?', index 31.
    int i = static_cast<unsigned char>(c) - 32;
    if (i < 0 || i >= 95) i = '?' - 32;
    return i;
}

int font::text_width(std::string_view text) const {
    int w = 0;
    bool first = true;
    for (char c : text) {
        // Spacing goes between glyphs only: widths 5 and 4 with spacing 1 give 10, and empty text
        // gives 0.
        if (!first) w += spacing;
        w += widths[static_cast<std::size_t>(glyph_index(c))];
        first = false;
    }
    return w;
}

namespace {

sprite unpack(const baked_sprite& b) {
    sprite s;
    s.name = b.name;
    s.width = b.width;
    s.height = b.height;
    s.origin_x = b.origin_x;
    s.origin_y = b.origin_y;
    s.bbox = b.bbox;
    // The frames stay where the build put them.
    const std::size_t n = std::size_t(b.width) * std::size_t(b.height);
    s.frames = sprite_frames::view({b.pixels, n * std::size_t(b.frame_count)}, b.frame_count);
    s.runs = {b.row_start, b.solid, b.runs};
    return s;
}

} // namespace

bool sprite_library::load_embedded(const embedded_assets& from, std::string* /*error*/) {
    // The build parsed every file (a broken one stops it): nothing is left here that can fail.
    sprites_.reserve(sprites_.size() + from.sprites.size());
    for (const baked_sprite& b : from.sprites)
        add(unpack(b));
    for (const baked_font& b : from.fonts) {
        auto f = std::make_unique<font>();
        f->name = b.name;
        f->height = b.height;
        f->baseline = b.baseline;
        f->spacing = b.spacing;
        std::copy(std::begin(b.widths), std::end(b.widths), f->widths.begin());
        // The atlas stays with its font and is not passed to add(), so this does not enter it in
        // the name table.
        f->atlas = unpack(b.atlas);
        fonts_.push_back(std::move(f));
    }
    return true;
}

void sprite_library::add(sprite s) {
    auto p = std::make_unique<sprite>(std::move(s));
    // The raw pointer must be taken before p is moved away. A later sprite of the same name takes
    // over the lookup, while the earlier one stays in sprites_.
    by_name_[p->name] = p.get();
    sprites_.push_back(std::move(p));
}

const sprite* sprite_library::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

const sprite* sprite_library::get(std::string_view name) const {
    if (const sprite* s = find(name)) return s;
    auto it = missing_.find(name);
    if (it != missing_.end()) return it->second.get();
    std::fprintf(stderr, "rivetfall: missing sprite '%.*s'\n", static_cast<int>(name.size()),
                 name.data());
    auto s = std::make_unique<sprite>();
    s->name = std::string(name);
    s->width = s->height = 8;
    s->origin_x = s->origin_y = 4;
    s->bbox = {0, 0, 7, 7};
    // Opaque magenta, 8 x 8 = 64 pixels in one frame, matching the size and the inclusive box set
    // above.
    s->frames = sprite_frames(std::vector<std::uint32_t>(64, 0xffff00ffu), 1);
    const sprite* out = s.get();
    missing_.emplace(std::string(name), std::move(s));
    return out;
}

const font* sprite_library::get_font(std::string_view name) const {
    for (auto& f : fonts_)
        if (f->name == name) return f.get();
    // An unknown name gets the first font loaded; null comes back only when there are no fonts.
    return fonts_.empty() ? nullptr : fonts_.front().get();
}

} // namespace rf
