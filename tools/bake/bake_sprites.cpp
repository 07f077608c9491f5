// Build-time tool: parses the game's palette, sprite and font files and writes their pixels and
// run tables, ready to use, as a C++ source embedded in the executable.
//
// usage: rivetfall_bake_sprites [--packed] OUT.cpp PALETTE FILE...
//        (FILE: NAME.sprite or NAME.font; --packed: the pixels packed, see append_packed_pixels)
#include "literal.hpp"
#include "platform/sprite.hpp"
#include "platform/sprite_runs.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* tool = "rivetfall_bake_sprites";

bool read_text(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Appends the frames' pixels to `pixels` and their run tables to `runs`, and returns the
// initialiser of their baked_sprite.
std::string bake(const rf::sprite& s, std::vector<std::uint32_t>& pixels, rf::run_table& runs) {
    const std::size_t at = pixels.size();
    const std::size_t row_at = runs.row_start.size(), solid_at = runs.solid.size();
    pixels.insert(pixels.end(), s.frames.all().begin(), s.frames.all().end());
    for (int f = 0; f < s.frame_count(); ++f)
        rf::append_runs(s.frames[f].data(), s.width, s.height, runs);
    return "{\"" + s.name + "\", " + std::to_string(s.width) + ", " + std::to_string(s.height) +
           ", " + std::to_string(s.origin_x) + ", " + std::to_string(s.origin_y) + ", {" +
           std::to_string(s.bbox.left) + ", " + std::to_string(s.bbox.top) + ", " +
           std::to_string(s.bbox.right) + ", " + std::to_string(s.bbox.bottom) + "}, " +
           std::to_string(s.frame_count()) + ", pixels + " + std::to_string(at) + ", row_start + " +
           std::to_string(row_at) + ", solid + " + std::to_string(solid_at) + ", runs}";
}

// The pixels where they lie: numbers, not a string literal (a million pixels compile in under
// two seconds, and an array of std::uint32_t can be read as such on any host, whatever its byte
// order), with nothing to unpack.
void append_plain_pixels(std::string& out, const std::vector<std::uint32_t>& pixels) {
    out += "namespace {\n\n// Every frame's RGBA pixels, one after another.\nconst std::uint32_t "
           "pixels[] = {\n";
    char number[16];
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::snprintf(number, sizeof number, pixels[i] ? "0x%x," : "0,", unsigned(pixels[i]));
        out += number;
        if (i % 16 == 15) out += '\n';
    }
    if (pixels.empty()) out += '0';
    out += "};\n";
}

// The pixels as places in a palette of the colours they use, a byte each (two, low first, past
// 255 colours), and no run tables: both are made when the game first asks for its assets
// (unpack_pixels). The browser's build takes them so: a few dozen colours repeated a million
// times take a quarter of the room, the places count from 1, so that no byte is zero, and the run
// tables follow from the pixels. The runs of zeros that transparent pixels make are cut out of a
// WebAssembly module's data, each piece left between them with an address and a length of its
// own, which compress far worse than the pixels.
struct packed_pixels {
    std::vector<std::uint32_t> palette;
    bool wide = false;
};

bool append_packed_pixels(std::string& out, const std::vector<std::uint32_t>& pixels,
                          packed_pixels& packed) {
    std::vector<std::uint32_t>& palette = packed.palette;
    palette = pixels;
    std::sort(palette.begin(), palette.end());
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    if (palette.size() > 65535) {
        std::fprintf(stderr, "%s: more than 65535 colours\n", tool);
        return false;
    }
    packed.wide = palette.size() > 255;
    std::string places;
    places.reserve(pixels.size() * (packed.wide ? 2 : 1));
    for (std::uint32_t p : pixels) {
        const auto place = static_cast<unsigned>(
            std::lower_bound(palette.begin(), palette.end(), p) - palette.begin() + 1);
        places += static_cast<char>(place & 0xff);
        if (packed.wide) places += static_cast<char>(place >> 8);
    }
    out += "namespace {\n\n// The colours the frames use.\nconst std::uint32_t palette[] = {\n";
    char number[16];
    for (std::size_t i = 0; i < palette.size(); ++i) {
        std::snprintf(number, sizeof number, "0x%x,", unsigned(palette[i]));
        out += number;
        if (i % 8 == 7) out += '\n';
    }
    if (palette.empty()) out += '0';
    out += std::string("};\n\n// Every pixel as its place in the palette, counted from 1") +
           (packed.wide ? ", in two bytes, low first" : "") + ".\nconst unsigned char places[] =\n";
    rf::bake::append_literal(out, reinterpret_cast<const unsigned char*>(places.data()),
                             places.size());
    out += ";\n\n// Every frame's RGBA pixels, one after another, once unpacked.\nstd::uint32_t "
           "pixels[" +
           std::to_string(std::max<std::size_t>(pixels.size(), 1)) + "];\n";
    return true;
}

// unpack_pixels for packed pixels: the pixels from their places, then the run tables of every
// frame in the order the build went through them (`order`), so that they land where the
// sprites' entries point.
void append_unpack(std::string& out, std::size_t pixel_count, const packed_pixels& packed,
                   const std::vector<std::string>& order) {
    out += "\nextern void unpack_pixels() {\n    for (std::size_t i = 0; i < " +
           std::to_string(pixel_count) + "; ++i)\n        pixels[i] = palette[" +
           (packed.wide ? "(places[2 * i] | places[2 * i + 1] << 8)" : "places[i]") +
           " - 1];\n    const baked_sprite* const order[] = {";
    for (const std::string& o : order)
        out += o + ", ";
    out += "nullptr};\n    run_table made;\n"
           "    for (const baked_sprite* const* b = order; *b; ++b)\n"
           "        for (int f = 0; f < (*b)->frame_count; ++f)\n"
           "            append_runs((*b)->pixels + std::size_t(f) * std::size_t((*b)->width) *\n"
           "                                           std::size_t((*b)->height),\n"
           "                        (*b)->width, (*b)->height, made);\n"
           "    std::copy_n(made.row_start.begin(), std::min(made.row_start.size(), "
           "std::size(row_start)), row_start);\n"
           "    std::copy_n(made.solid.begin(), std::min(made.solid.size(), std::size(solid)), "
           "solid);\n"
           "    std::copy_n(made.runs.begin(), std::min(made.runs.size(), std::size(runs)), "
           "runs);\n}\n";
}

} // namespace

int main(int argc, char** argv) {
    const bool packed = argc > 1 && std::string_view(argv[1]) == "--packed";
    if (packed) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [--packed] OUT.cpp PALETTE FILE...\n", tool);
        return 2;
    }
    std::string text, error;
    std::map<char, std::uint32_t> palette;
    if (!read_text(argv[2], text)) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, argv[2]);
        return 1;
    }
    if (!rf::parse_palette(text, palette, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    // By file name, the order the library has always loaded them in.
    std::vector<std::filesystem::path> files(argv + 3, argv + argc);
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });

    std::vector<std::uint32_t> pixels;
    rf::run_table runs;
    std::string sprites, fonts;
    std::size_t sprite_count = 0, font_count = 0;
    std::vector<std::string> order; // the entries, in the order their frames were baked
    for (const auto& path : files) {
        const bool is_font = path.extension() == ".font";
        if (!is_font && path.extension() != ".sprite") continue;
        const std::string name = path.stem().string();
        if (!rf::bake::plain_name(name)) {
            std::fprintf(stderr, "%s: %s: unusable name\n", tool, path.c_str());
            return 1;
        }
        if (!read_text(path, text)) {
            std::fprintf(stderr, "%s: cannot read %s\n", tool, path.c_str());
            return 1;
        }
        if (is_font) {
            rf::font f;
            if (!rf::parse_font(name, text, f, &error)) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
                return 1;
            }
            fonts += "    {\"" + f.name + "\", " + std::to_string(f.height) + ", " +
                     std::to_string(f.baseline) + ", " + std::to_string(f.spacing) + ", {";
            for (std::size_t i = 0; i < f.widths.size(); ++i)
                fonts += (i ? ", " : "") + std::to_string(f.widths[i]);
            fonts += "},\n     " + bake(f.atlas, pixels, runs) + "},\n";
            order.push_back("&fonts[" + std::to_string(font_count) + "].atlas");
            ++font_count;
        } else {
            rf::sprite s;
            if (!rf::parse_sprite(name, text, palette, s, &error)) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
                return 1;
            }
            if (s.width > 32767) {
                std::fprintf(stderr, "%s: wider than 32767 pixels\n", path.c_str());
                return 1;
            }
            sprites += "    " + bake(s, pixels, runs) + ",\n";
            order.push_back("&sprites[" + std::to_string(sprite_count) + "]");
            ++sprite_count;
        }
    }
    // A table may not be empty; a zero count keeps a stand-in entry out of sight.
    const std::string stand_in = "{\"\", 0, 0, 0, 0, {}, 0, pixels, row_start, solid, runs}";
    if (sprite_count == 0) sprites = "    " + stand_in + ",\n";
    if (font_count == 0) fonts = "    {\"\", 0, 0, 0, {}, " + stand_in + "},\n";

    std::string out = "// Generated by rivetfall_bake_sprites from the game's sprite and font "
                      "files. Do not edit.\n#include \"platform/baked_sprites.hpp\"\n";
    if (packed)
        out +=
            "#include \"platform/sprite_runs.hpp\"\n\n#include <algorithm>\n#include <iterator>\n";
    out += "\nnamespace rf::generated {\n";
    packed_pixels pack;
    if (packed) {
        if (!append_packed_pixels(out, pixels, pack)) return 1;
        // The run tables, made at start-up.
        out += "\nstd::uint32_t row_start[" +
               std::to_string(std::max<std::size_t>(runs.row_start.size(), 1)) +
               "];\nstd::uint8_t solid[" +
               std::to_string(std::max<std::size_t>(runs.solid.size(), 1)) + "];\npixel_run runs[" +
               std::to_string(std::max<std::size_t>(runs.runs.size(), 1)) + "];\n";
    } else {
        append_plain_pixels(out, pixels);
        // The run tables of every frame, unmirrored: where each row's runs begin, whether a
        // frame is wholly opaque, and the runs themselves (from, to, opaque).
        out += "\nconst std::uint32_t row_start[] = {\n";
        for (std::size_t i = 0; i < runs.row_start.size(); ++i) {
            out += std::to_string(runs.row_start[i]) + ',';
            if (i % 16 == 15) out += '\n';
        }
        if (runs.row_start.empty()) out += '0';
        out += "};\n\nconst std::uint8_t solid[] = {\n";
        for (std::size_t i = 0; i < runs.solid.size(); ++i) {
            out += runs.solid[i] ? "1," : "0,";
            if (i % 32 == 31) out += '\n';
        }
        if (runs.solid.empty()) out += '0';
        out += "};\n\nconst pixel_run runs[] = {\n";
        for (std::size_t i = 0; i < runs.runs.size(); ++i) {
            const rf::pixel_run& r = runs.runs[i];
            out += '{' + std::to_string(r.x0) + ',' + std::to_string(r.x1) + ',' +
                   (r.opaque ? "1}," : "0},");
            if (i % 8 == 7) out += '\n';
        }
        if (runs.runs.empty()) out += "{0,0,0}";
        out += "};\n";
    }
    out += "\n} // namespace\n\nextern const baked_sprite sprites[] = {\n" + sprites +
           "};\nextern const std::size_t sprite_count = " + std::to_string(sprite_count) +
           ";\n\nextern const baked_font fonts[] = {\n" + fonts +
           "};\nextern const std::size_t font_count = " + std::to_string(font_count) + ";\n";
    if (packed)
        append_unpack(out, pixels.size(), pack, order);
    else
        out += "\n// The pixels and run tables are ready where they lie.\nextern void "
               "unpack_pixels() {}\n";
    out += "\n} // namespace rf::generated\n";
    return rf::bake::write_generated(argv[1], out, tool) ? 0 : 1;
}
