// The damage grid: which tiles a frame's draws changed, and the rectangles that cover them.
#include "platform/damage_grid.hpp"

#include <gtest/gtest.h>

namespace rf {
namespace {

// Gives a damage_grid whole frames of keyed rectangles and checks which 16 pixel tiles it reports
// as changed. A frame is begin, then an add for each draw in painting order, then finish, after
// which rects() holds the changed tiles joined into rectangles and cut to the screen. The grid
// remembers the frame before, so each expectation depends on the calls above it and cannot be
// moved alone.
TEST(damage_grid, damages_the_tiles_whose_draws_changed) {
    damage_grid g;
    auto frame = [&](std::initializer_list<std::pair<std::uint64_t, pixel_rect>> draws) {
        g.begin(64, 40); // 4 x 3 tiles, the last row 8 pixels high
        for (const auto& [key, r] : draws)
            g.add(key, r);
        g.finish();
        return g.rects();
    };
    const pixel_rect back{0, 0, 64, 40}, a{2, 2, 10, 10}, b{20, 20, 40, 30}, c{4, 20, 24, 24};
    EXPECT_EQ(frame({{1, back}, {2, a}}), std::vector<pixel_rect>{back}) << "the first frame";
    frame({{1, back}, {2, a}});
    EXPECT_TRUE(g.clean()) << "the same draws";
    // Draw 2 leaves the top left tile and now lies in columns 1 and 2 of row 1, while draw 3 lies
    // in columns 0 and 1. The three tiles of row 1 join into one rectangle.
    EXPECT_EQ(frame({{1, back}, {2, b}, {3, c}}),
              (std::vector<pixel_rect>{{0, 0, 16, 16}, {0, 16, 48, 32}}))
        << "moved and new: old tiles and new ones";
    EXPECT_EQ(frame({{1, back}, {3, c}, {2, b}}), (std::vector<pixel_rect>{{16, 16, 32, 32}}))
        << "the same draws in another order, where they overlap";
    EXPECT_EQ(frame({{1, back}, {3, c}, {2, b}, {4, {50, 0, 52, 40}}}),
              (std::vector<pixel_rect>{{48, 0, 64, 40}}))
        << "a column of tiles, the last row cut at the screen's edge";
    // The draws that follow are the same as before, so only this call can make the whole screen
    // count as changed.
    g.invalidate();
    EXPECT_EQ(frame({{1, back}, {3, c}, {2, b}, {4, {50, 0, 52, 40}}}),
              std::vector<pixel_rect>{back});
}

TEST(damage_grid, what_an_opaque_draw_covers_no_longer_counts) {
    damage_grid g;
    struct draw {
        std::uint64_t key;
        pixel_rect r, cover;
    };
    auto frame = [&](std::initializer_list<draw> draws) {
        g.begin(64, 40); // 4 x 3 tiles, the last row 8 pixels high
        for (const draw& d : draws)
            g.add(d.key, d.r, d.cover);
        g.finish();
        return g.rects();
    };
    const pixel_rect back{0, 0, 64, 40}, flame{20, 4, 28, 12};
    // A panel covering the tiles of columns 1 and 2 in rows 0 and 1 whole, and the edges of the
    // tiles about them only in part.
    const pixel_rect panel{12, 0, 52, 34}, panel_cover{14, 0, 50, 34};
    frame({{1, back, back}, {2, flame, {}}, {3, panel, panel_cover}});
    EXPECT_TRUE(frame({{1, back, back}, {5, flame, {}}, {3, panel, panel_cover}}).empty())
        << "a flame flickering wholly under the panel";
    // The draw spans x from 10 to 18, so it touches columns 0 and 1. The cover starts at 14, which
    // hides column 1 whole but leaves part of column 0 showing.
    EXPECT_EQ(frame({{1, back, back}, {5, {10, 4, 18, 12}, {}}, {3, panel, panel_cover}}),
              (std::vector<pixel_rect>{{0, 0, 16, 16}}))
        << "where the panel covers a tile only in part, what lies beneath still shows";
    EXPECT_EQ(
        frame({{1, back, back}, {5, {10, 4, 18, 12}, {}}, {3, panel, panel_cover}, {6, flame, {}}}),
        (std::vector<pixel_rect>{{16, 0, 32, 16}}))
        << "a draw over the panel counts";
    const pixel_rect to_edge{14, 0, 64, 40};
    // This frame only sets the state that the next one, with key 8 in place of 7, is compared
    // with.
    frame({{1, back, back}, {7, {50, 34, 60, 40}, {}}, {3, panel, to_edge}});
    EXPECT_TRUE(frame({{1, back, back}, {8, {50, 34, 60, 40}, {}}, {3, panel, to_edge}}).empty())
        << "a cover reaching the screen's edge covers the cut tiles there";
}

} // namespace
} // namespace rf
