// Parsers for the sprite, palette and font text formats (docs/assets.md). They run at build time
// (tools/bake/bake_sprites.cpp), so they need nothing but the standard library.
#include "platform/sprite.hpp"

#include <algorithm>
#include <sstream>

namespace rf {
namespace {

// Turns palette, sprite and font text into colours and pixel frames. The text is cut into lines
// that are views into the caller's buffer, so rows are gathered without copying. The sprite and
// font parsers read all lines first and paint afterwards, because sizes, and for sprites the full
// palette, are known only at the end. The three public parsers report errors through fail(), and
// their output may be partly filled when they return false.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // The <= makes text ending in a newline yield one last empty line, and empty text yield a
    // single empty line. After the final line, start is size + 1 and the loop stops.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

bool fail(std::string* error, std::string_view name, std::size_t line, const std::string& msg) {
    if (error) *error = std::string(name) + " line " + std::to_string(line) + ": " + msg;
    return false;
}

bool parse_hex_colour(std::string_view hex, std::uint32_t& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour and eight bring their own alpha.
    std::uint32_t v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned int byte = 0;
        for (int k = 0; k < 2; ++k) {
            char c = hex[i * 2 + k];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        v[i] = byte;
    }
    // Red lands in the low byte, as sprite_frames expects: "ff8000" becomes 0xff0080ff.
    out = v[0] | (v[1] << 8) | (v[2] << 16) | (v[3] << 24);
    return true;
}

bool parse_palette_line(std::string_view line, std::map<char, std::uint32_t>& out) {
    line = trim(line);
    // One character, a blank, then the hex digits. Since the line is trimmed first, a space cannot
    // be a palette key.
    if (line.size() < 3 || (line[1] != ' ' && line[1] != '\t')) return false;
    std::uint32_t c = 0;
    if (!parse_hex_colour(trim(line.substr(2)), c)) return false;
    out[line[0]] = c;
    return true;
}

bool parse_ints(std::string_view rest, int* vals, int n) {
    std::istringstream in{std::string(rest)};
    // Only the first n numbers are read; anything after them on the line is ignored.
    for (int i = 0; i < n; ++i)
        if (!(in >> vals[i])) return false;
    return true;
}

} // namespace

// Adds to `out` without clearing it, so a repeated character takes the later colour and entries
// before a bad line remain. Skipped lines still count towards the reported line number.
bool parse_palette(std::string_view text, std::map<char, std::uint32_t>& out, std::string* error) {
    auto lines = lines_of(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view l = trim(lines[i]);
        if (l.empty() || l.front() == ';') continue;
        if (!parse_palette_line(l, out))
            return fail(error, "palette", i + 1, "expected 'C rrggbb'");
    }
    return true;
}

bool parse_sprite(std::string_view name, std::string_view text,
                  const std::map<char, std::uint32_t>& palette, sprite& out, std::string* error) {
    // A copy, so the sprite's own palette section can add or replace colours without changing the
    // shared palette.
    std::map<char, std::uint32_t> pal = palette;
    out = sprite{};
    out.name = std::string(name);
    bool has_bbox = false;
    bool in_palette = false;
    std::vector<std::vector<std::string_view>> frames;
    auto lines = lines_of(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view l = trim(lines[i]);
        if (l.empty() || l.front() == ';') continue;
        std::size_t line_no = i + 1;
        // Keywords are matched ahead of palette entries and pixel rows, so origin and bbox are
        // also accepted between those.
        if (l.starts_with("origin")) {
            int v[2];
            if (!parse_ints(l.substr(6), v, 2)) return fail(error, name, line_no, "origin X Y");
            out.origin_x = v[0];
            out.origin_y = v[1];
        } else if (l.starts_with("bbox")) {
            int v[4];
            if (!parse_ints(l.substr(4), v, 4)) return fail(error, name, line_no, "bbox L T R B");
            out.bbox = {v[0], v[1], v[2], v[3]};
            has_bbox = true;
        } else if (l == "palette") {
            // Palette mode lasts until the next "frame" line. Pixels are coloured after all lines
            // are read, so a palette section applies to every frame, even those above it.
            in_palette = true;
        } else if (l == "frame") {
            in_palette = false;
            frames.emplace_back();
        } else if (in_palette) {
            if (!parse_palette_line(l, pal))
                return fail(error, name, line_no, "expected 'C rrggbb'");
        } else if (!frames.empty()) {
            frames.back().push_back(l);
        } else {
            return fail(error, name, line_no, "unexpected text before the first frame");
        }
    }
    // The first row of the first frame sets the width and that frame's row count the height; every
    // other row and frame is held to them.
    if (frames.empty() || frames.front().empty())
        return fail(error, name, lines.size(), "no frames");
    out.height = static_cast<int>(frames.front().size());
    out.width = static_cast<int>(frames.front().front().size());
    // Starts inside out so that the first opaque pixel sets all four sides. Opaque pixels at (2,
    // 3) and (5, 6) give {2, 3, 5, 6}; with none, right and bottom stay -1 and the box counts as
    // empty.
    pixel_box opaque{out.width, out.height, -1, -1};
    const std::size_t frame_size = static_cast<std::size_t>(out.width * out.height);
    std::vector<std::uint32_t> all(frame_size * frames.size(), 0);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        if (static_cast<int>(frames[f].size()) != out.height)
            return fail(error, name, 0, "frame " + std::to_string(f) + " has a different height");
        std::uint32_t* px = all.data() + f * frame_size;
        for (int y = 0; y < out.height; ++y) {
            std::string_view row = frames[f][static_cast<std::size_t>(y)];
            if (static_cast<int>(row.size()) != out.width)
                return fail(error, name, 0,
                            "frame " + std::to_string(f) + " row " + std::to_string(y) +
                                " has a different width");
            for (int x = 0; x < out.width; ++x) {
                char c = row[static_cast<std::size_t>(x)];
                // The buffer is zero-filled, so skipping leaves the pixel transparent. This comes
                // before the lookup, so a palette entry for '.' has no effect.
                if (c == '.') continue;
                auto it = pal.find(c);
                if (it == pal.end())
                    return fail(error, name, 0,
                                std::string("colour '") + c + "' is not in the palette");
                px[static_cast<std::size_t>(y * out.width + x)] = it->second;
                // The top byte is alpha: a fully transparent palette colour is stored but does not
                // widen the collision box.
                if ((it->second >> 24) != 0) {
                    opaque.left = std::min(opaque.left, x);
                    opaque.top = std::min(opaque.top, y);
                    opaque.right = std::max(opaque.right, x);
                    opaque.bottom = std::max(opaque.bottom, y);
                }
            }
        }
    }
    out.frames = sprite_frames(std::move(all), static_cast<int>(frames.size()));
    // A bbox line wins over the measured box, whatever its values.
    if (!has_bbox) out.bbox = opaque;
    return true;
}

bool parse_font(std::string_view name, std::string_view text, font& out, std::string* error) {
    out = font{};
    out.name = std::string(name);
    std::map<int, std::vector<std::string_view>> glyphs;
    int current = -1;
    auto lines = lines_of(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view raw = lines[i];
        // Only the carriage return is removed here, so keywords must start the line. A row made
        // only of spaces still counts as a glyph row, while an empty line is skipped.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (raw.empty() || raw.front() == ';') continue;
        std::size_t line_no = i + 1;
        if (raw.starts_with("glyph ")) {
            std::string_view g = raw.substr(6);
            if (g == "space")
                current = 0;
            else if (g.size() == 1 && g[0] >= 32 && g[0] < 127)
                current = g[0] - 32;
            else
                return fail(error, name, line_no, "glyph needs one printable character");
            // Creates the glyph, or empties it when the character appeared before, so the last
            // block for a character wins.
            glyphs[current].clear();
        } else if (raw.starts_with("height ")) {
            // atoi gives 0 for text that is not a number, which the height check after the loop
            // refuses.
            out.height = std::atoi(std::string(raw.substr(7)).c_str());
        } else if (raw.starts_with("baseline ")) {
            out.baseline = std::atoi(std::string(raw.substr(9)).c_str());
        } else if (raw.starts_with("spacing ")) {
            out.spacing = std::atoi(std::string(raw.substr(8)).c_str());
        } else if (current >= 0) {
            glyphs[current].push_back(trim(raw));
        } else {
            return fail(error, name, line_no, "unexpected text before the first glyph");
        }
    }
    if (out.height <= 0) return fail(error, name, 0, "missing height");
    // Starting at 1 keeps the atlas at least one pixel wide; otherwise the longest row of all
    // glyphs sets the cell width.
    int cell = 1;
    for (auto& [g, rows] : glyphs) {
        // The painting loop below indexes rows up to the font height, so a glyph with fewer would
        // be read past its end.
        if (static_cast<int>(rows.size()) != out.height)
            return fail(error, name, 0,
                        std::string("glyph '") + char(g + 32) + "' has " +
                            std::to_string(rows.size()) + " rows");
        for (auto r : rows)
            cell = std::max(cell, static_cast<int>(r.size()));
    }
    out.atlas.name = "font:" + out.name;
    out.atlas.width = cell;
    out.atlas.height = out.height;
    const std::size_t glyph_size = static_cast<std::size_t>(cell * out.height);
    // One frame for each character from space to '~', in the order font::glyph_index counts them,
    // so its result is also the frame number.
    std::vector<std::uint32_t> all(glyph_size * 95, 0);
    for (int g = 0; g < 95; ++g) {
        std::uint32_t* px = all.data() + static_cast<std::size_t>(g) * glyph_size;
        auto it = glyphs.find(g);
        // A character without a glyph borrows the picture and width of '?'. If that is missing
        // too, it stays blank and takes the full cell width.
        if (it == glyphs.end()) it = glyphs.find('?' - 32);
        if (it != glyphs.end()) {
            int w = 0;
            for (int y = 0; y < out.height; ++y) {
                std::string_view row = it->second[static_cast<std::size_t>(y)];
                // The width is the longest row, with unpainted characters counted: rows "##." and
                // "#" give 3, even in a cell of 6.
                w = std::max(w, static_cast<int>(row.size()));
                // Only '#' paints. Rows step by the cell width, not the glyph's own, so in a cell
                // of 6 the pixel at x 2, y 1 is number 8.
                for (std::size_t x = 0; x < row.size(); ++x)
                    if (row[x] == '#') px[static_cast<std::size_t>(y * cell) + x] = 0xffffffffu;
            }
            out.widths[static_cast<std::size_t>(g)] = w;
        } else {
            out.widths[static_cast<std::size_t>(g)] = cell;
        }
    }
    out.atlas.frames = sprite_frames(std::move(all), 95);
    // The bounds are inclusive, so this covers the whole cell.
    out.atlas.bbox = {0, 0, cell - 1, out.height - 1};
    return true;
}

} // namespace rf
