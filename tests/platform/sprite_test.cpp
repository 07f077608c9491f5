// Sprite and font files: parsing, the default collision box, and the errors a broken file gives.
#include "platform/sprite.hpp"

#include <gtest/gtest.h>

namespace rf {
namespace {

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
    EXPECT_EQ(s.bbox.left, 1);
    EXPECT_EQ(s.bbox.right, 2);
    EXPECT_EQ(s.bbox.top, 1);
    EXPECT_EQ(s.bbox.bottom, 2); // across every frame
    EXPECT_EQ(s.frames[0][5], 0xff000000u);
}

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
    EXPECT_EQ(f.text_width("A A"), 3 + 1 + 2 + 1 + 3);
    EXPECT_EQ(f.text_width("B"), 1) << "a glyph the font lacks is drawn as '?'";
    EXPECT_FALSE(parse_font("t", "height 2\nglyph A\n#\n", f, &err));
}

} // namespace
} // namespace rf
