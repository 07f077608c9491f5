// Padding, thousands grouping and the outlined text.
#include "ui/text_helpers.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace rf {
namespace {

TEST(text_helpers, pad) {
    EXPECT_EQ(vk_string_pad(123, "0", 9, 0), "000000123");
    EXPECT_EQ(vk_string_pad(1234567890, "0", 9, 0), "1234567890");
    // The last argument picks the side, 1 for the end and 0 for the front. The pad is added whole,
    // so reaching 5 from "ab" takes two of "xy" and ends at 6.
    EXPECT_EQ(vk_string_pad("ab", "xy", 5, 1), "abxyxy");
    // An empty pad can never lengthen the text, so the text comes back as it was.
    EXPECT_EQ(vk_string_pad("ab", "", 5, 1), "ab");
    EXPECT_EQ(vk_string_pad(40, "0", 9, 0), "000000040");
}

// The fraction is cut off, not rounded: 1000.9 gives 1,000. Six digits get no leading comma.
TEST(text_helpers, thousands) {
    struct {
        double in;
        const char* out;
    } cases[] = {{0, "0"},          {999, "999"},          {1000, "1,000"},
                 {15080, "15,080"}, {100000, "100,000"},   {1000000, "1,000,000"},
                 {1000.9, "1,000"}, {1234567, "1,234,567"}};
    for (auto c : cases)
        EXPECT_EQ(string_thousands(c.in), c.out) << c.in;
    EXPECT_EQ(string_thousands("15080"), "15,080");
}

// Records what the canvas asks of the renderer.
struct recorder final : renderer {
    std::vector<std::pair<point, color>> glyphs;
    void begin_frame(color) override {}
    void draw_sprite(const sprite&, int, double x, double y, double, double, double, color tint,
                     double) override {
        glyphs.push_back({{x, y}, tint});
    }
    void draw_sprite_quad(const sprite&, int, const point[4], color, double) override {}
    void fill_rect(double, double, double, double, color, double) override {}
    void draw_line(double, double, double, double, color, double) override {}
};

TEST(text_helpers, outline_draws_four_neighbours_then_the_text_and_restores_the_colour) {
    sprite_library lib;
    font f;
    std::string err;
    ASSERT_TRUE(parse_font("t", "height 1\nglyph A\n#\n", f, &err));
    recorder r;
    camera cam{0, 0, 320, 480};
    canvas c(r, cam, lib);
    c.current_font = &f;
    // Left and top alignment make the glyph's place equal to the given point, so the expected
    // places need no offset.
    c.h = halign::left;
    c.v = valign::top;
    c.draw_color = color{1, 2, 3};
    draw_text_outline_simple(c, 10, 20, "A", black);
    ASSERT_EQ(r.glyphs.size(), 5u);
    // Left, right, below, above, then the text itself, which must come last to lie over its
    // outline.
    std::vector<point> want = {{9, 20}, {11, 20}, {10, 21}, {10, 19}, {10, 20}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(r.glyphs[i].first.x, want[i].x) << i;
        EXPECT_EQ(r.glyphs[i].first.y, want[i].y) << i;
        EXPECT_EQ(r.glyphs[i].second, i < 4 ? black : (color{1, 2, 3})) << i;
    }
    EXPECT_EQ(c.draw_color, (color{1, 2, 3}));
}

} // namespace
} // namespace rf
