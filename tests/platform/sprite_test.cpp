// Sprite and font files: parsing, the default collision box, the errors a broken file gives, and
// the library holding exactly what the build parsed.
#include "game_assets.hpp"
#include "platform/sprite.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rf {
namespace {

// Parses small sprite and font texts written in the tests, then checks the library built into the
// executable against the asset files on disk. The text tests share this palette, which nothing
// changes; '.' has no entry and still parses, as a pixel outside the opaque bounds. The library
// tests load game_assets() into a library of their own, parse the same files again and compare the
// two through expect_same. The last test rebuilds the run tables from the loaded pixels with
// append_runs and compares them row by row.
const std::map<char, std::uint32_t> palette = {{'k', 0xff000000u}, {'w', 0xffffffffu}};

TEST(sprites, frames_origin_and_opaque_bounds) {
    sprite s;
    std::string err;
    ASSERT_TRUE(parse_sprite(
        "dot", "; a dot\norigin 2 1\nframe\n....\n.kw.\n....\nframe\n....\n..w.\n.w..\n", palette,
        s, &err))
        << err;
    EXPECT_EQ(s.width, 4);
    EXPECT_EQ(s.height, 3);
    EXPECT_EQ(s.frame_count(), 2);
    EXPECT_EQ(s.origin_x, 2);
    EXPECT_EQ(s.origin_y, 1);
    // The edges are inclusive pixel indexes. Frame 0 fills columns 1 and 2 of row 1; frame 1 adds
    // column 1 of row 2, so the bottom edge of 2 comes from frame 1 alone.
    EXPECT_EQ(s.bbox.left, 1);
    EXPECT_EQ(s.bbox.right, 2);
    EXPECT_EQ(s.bbox.top, 1);
    EXPECT_EQ(s.bbox.bottom, 2); // across every frame
    // Pixels lie row by row, so index 5 is row 1, column 1 (1 * 4 + 1), the 'k'.
    EXPECT_EQ(s.frames[0][5], 0xff000000u);
    EXPECT_EQ(s.frames[1][6], 0xffffffffu);
}

// A sprite made at run time holds its pixels: copies and moves must keep pointing at pixels that
// live as long as they do, while a baked one's views stay on the executable's array.
TEST(sprites, copies_and_moves_keep_their_pixels) {
    sprite s;
    std::string err;
    ASSERT_TRUE(parse_sprite("dot", "frame\nkw\nframe\nwk\n", palette, s, &err)) << err;
    // A plain copy of the four pixels, taken before s is moved from, so that the comparison leans
    // on none of the sprites under test.
    const std::vector<std::uint32_t> want(s.frames.all().begin(), s.frames.all().end());
    auto held = std::make_unique<sprite>(s);
    sprite moved = std::move(s);
    sprite assigned;
    assigned = *held;
    // Destroying the source of the assignment is the point: if assigned still viewed the pixels of
    // held, the reads below would go to freed memory.
    held.reset();
    for (const sprite* c : {&moved, &assigned}) {
        ASSERT_EQ(c->frame_count(), 2);
        EXPECT_TRUE(
            std::equal(want.begin(), want.end(), c->frames.all().begin(), c->frames.all().end()));
        EXPECT_EQ(c->frames[1][0], 0xffffffffu);
    }
    // Sprites that own their pixels have separate buffers, even when the contents are equal.
    EXPECT_NE(moved.frames.all().data(), assigned.frames.all().data());

    sprite_library lib;
    ASSERT_TRUE(lib.load_embedded(game_assets(), &err)) << err;
    const sprite& baked = *lib.all().front();
    const sprite copy = baked;
    // A baked sprite is copied as views alone, so both point at the same address and no pixels are
    // duplicated.
    EXPECT_EQ(copy.frames.all().data(), baked.frames.all().data());
}

// Each text breaks one rule: an origin with one number, rows of unequal width, a letter without a
// colour, pixels before any frame, no frame at all, and a second frame of two rows after one of
// one row. Just a fragment of the message is matched, so its wording can change around it.
TEST(sprites, broken_files_say_where) {
    struct {
        const char* text;
        const char* message_part;
    } cases[] = {
        {"origin 1\nframe\nk\n", "line 1"},    {"frame\nkk\nk\n", "different width"},
        {"frame\nkq\n", "not in the palette"}, {"kk\n", "before the first frame"},
        {"origin 0 0\n", "no frames"},         {"frame\nk\nframe\nk\nk\n", "different height"},
    };
    for (auto& c : cases) {
        sprite s;
        std::string err;
        EXPECT_FALSE(parse_sprite("bad", c.text, palette, s, &err)) << c.text;
        EXPECT_NE(err.find(c.message_part), std::string::npos) << err;
        // Searching backwards from position 0 can match at the very start and nowhere else.
        EXPECT_EQ(err.rfind("bad", 0), 0u) << "the message names the sprite: " << err;
    }
}

TEST(fonts, widths_and_missing_glyphs) {
    font f;
    std::string err;
    ASSERT_TRUE(parse_font(
        "t", "height 2\nspacing 1\nglyph space\n..\n..\nglyph ?\n#\n#\nglyph A\n###\n#.#\n", f,
        &err))
        << err;
    EXPECT_EQ(f.text_width("A"), 3);
    // Spacing goes between glyphs and not after the last: 3 + 1 + 2 + 1 + 3 = 10.
    EXPECT_EQ(f.text_width("A A"), 3 + 1 + 2 + 1 + 3);
    EXPECT_EQ(f.text_width("B"), 1) << "a glyph the font lacks is drawn as '?'";
    // One row of pixels under a height of 2 is refused.
    EXPECT_FALSE(parse_font("t", "height 2\nglyph A\n#\n", f, &err));
}

// Reads in binary so that line ends reach the parser as they are on disk. A file that cannot be
// opened gives an empty string, not an error.
std::string read_asset(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Uses EXPECT throughout, so one run reports every field that differs. Run tables are not compared
// here; baked_runs_match_the_pixels does that.
void expect_same(const sprite& loaded, const sprite& parsed) {
    EXPECT_EQ(loaded.name, parsed.name);
    EXPECT_EQ(loaded.width, parsed.width) << parsed.name;
    EXPECT_EQ(loaded.height, parsed.height) << parsed.name;
    EXPECT_EQ(loaded.origin_x, parsed.origin_x) << parsed.name;
    EXPECT_EQ(loaded.origin_y, parsed.origin_y) << parsed.name;
    EXPECT_EQ(loaded.bbox.left, parsed.bbox.left) << parsed.name;
    EXPECT_EQ(loaded.bbox.top, parsed.bbox.top) << parsed.name;
    EXPECT_EQ(loaded.bbox.right, parsed.bbox.right) << parsed.name;
    EXPECT_EQ(loaded.bbox.bottom, parsed.bbox.bottom) << parsed.name;
    EXPECT_TRUE(loaded.frames == parsed.frames) << parsed.name << ": the pixels differ";
}

// The library loads what the build parsed; parsing the files on disk here must give the very
// same sprites and fonts, in the order of their file names (a stale or mangled bake shows up).
TEST(sprite_library, holds_exactly_the_parsed_files) {
    const std::filesystem::path assets = std::filesystem::path(RF_SOURCE_DIR) / "assets";
    std::map<char, std::uint32_t> pal;
    std::string err;
    ASSERT_TRUE(parse_palette(read_asset(assets / "palette.txt"), pal, &err)) << err;
    sprite_library lib;
    ASSERT_TRUE(lib.load_embedded(game_assets(), &err)) << err;

    // The files of one kind in a folder, by name.
    auto files_in = [](const std::filesystem::path& dir, std::string_view extension) {
        // A directory iterator gives no particular order, so the sort is what makes index i mean
        // the same file here and in the library.
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == extension) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    };

    std::vector<std::filesystem::path> files = files_in(assets / "sprites", ".sprite");
    // Must stop the test on a mismatch, since the loop indexes the library by the file's position.
    ASSERT_EQ(lib.all().size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        sprite parsed;
        ASSERT_TRUE(parse_sprite(files[i].stem().string(), read_asset(files[i]), pal, parsed, &err))
            << err;
        expect_same(*lib.all()[i], parsed);
        // Looking up by name must give the very object in the list, which also fails if two
        // sprites share a name.
        EXPECT_EQ(lib.find(parsed.name), lib.all()[i].get());
    }

    files = files_in(assets / "fonts", ".font");
    ASSERT_EQ(lib.fonts().size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        font parsed;
        ASSERT_TRUE(parse_font(files[i].stem().string(), read_asset(files[i]), parsed, &err))
            << err;
        const font& loaded = *lib.fonts()[i];
        EXPECT_EQ(loaded.name, parsed.name);
        EXPECT_EQ(loaded.height, parsed.height) << parsed.name;
        EXPECT_EQ(loaded.baseline, parsed.baseline) << parsed.name;
        EXPECT_EQ(loaded.spacing, parsed.spacing) << parsed.name;
        EXPECT_EQ(loaded.widths, parsed.widths) << parsed.name;
        expect_same(loaded.atlas, parsed.atlas);
    }
}

// The run tables the build wrote are the ones the pixels give: every row's runs, and which frames
// are wholly opaque, for every sprite and font atlas.
TEST(sprite_library, baked_runs_match_the_pixels) {
    sprite_library lib;
    std::string err;
    ASSERT_TRUE(lib.load_embedded(game_assets(), &err)) << err;
    // Plain pointers into lib, which owns the sprites and fonts and outlives this list.
    std::vector<const sprite*> all;
    for (const auto& s : lib.all())
        all.push_back(s.get());
    for (const auto& f : lib.fonts())
        all.push_back(&f->atlas);
    int solid = 0;
    for (const sprite* s : all) {
        ASSERT_FALSE(s->runs.empty()) << s->name;
        for (int f = 0; f < s->frame_count(); ++f) {
            // A new table for each frame keeps its offsets starting at this frame, so solid[0] and
            // row_start[y] need no frame offset.
            run_table want;
            append_runs(s->frames[f].data(), s->width, s->height, want);
            const frame_runs got = s->runs.frame(f, s->height);
            EXPECT_EQ(got.solid, want.solid[0] != 0) << s->name << " frame " << f;
            solid += got.solid;
            for (int y = 0; y < s->height; ++y) {
                // Row y owns the runs from row_start[y] up to row_start[y + 1]: offsets 0, 2, 5
                // would give row 1 three runs. Counts are compared, not offsets, as the two tables
                // need not start at the same place.
                const auto n = want.row_start[std::size_t(y) + 1] - want.row_start[std::size_t(y)];
                // Stops on a different count, because the loop below reads n runs from both
                // tables.
                ASSERT_EQ(got.row_start[y + 1] - got.row_start[y], n)
                    << s->name << " frame " << f << " row " << y;
                for (std::uint32_t k = 0; k < n; ++k) {
                    const pixel_run a = got.runs[got.row_start[y] + k];
                    const pixel_run b = want.runs[want.row_start[std::size_t(y)] + k];
                    EXPECT_TRUE(a.x0 == b.x0 && a.x1 == b.x1 && a.opaque == b.opaque)
                        << s->name << " frame " << f << " row " << y << " run " << k;
                }
            }
        }
    }
    // Without this, a build and an append_runs that both never marked a frame solid would agree
    // and pass.
    EXPECT_GT(solid, 0) << "the wall tiles at least are wholly opaque";
}

} // namespace
} // namespace rf
