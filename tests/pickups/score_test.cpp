// The floating label's life: how long it lives, how far it rises, and that a pause holds it.
#include "director/control_game.hpp"
#include "support/test_game.hpp"
#include "world/score.hpp"

namespace rf {
namespace {

// Counts ticks on a floating label until the world no longer finds it. The size falls by 0.1 a
// tick from 2.25, so 13 ticks give 0.95. The label is looked up through its ref before its fields
// are read, because the plain reference is no longer valid once the label is gone.
TEST(score, lives_42_ticks_rising_a_pixel_each_and_ends_at_its_normal_size) {
    testing::temp_dir dir;
    auto g = testing::make_game(dir.path.string());
    score& s = g->world.create<score>(200, 400);
    s.s_text = "+120";
    instance_ref r = s.ref();
    testing::run_ticks(*g, 13);
    ASSERT_NE(g->world.get<score>(r), nullptr);
    EXPECT_NEAR(s.scale, 0.95, 1e-9); // it shrinks past 1 and settles there
    EXPECT_DOUBLE_EQ(s.alpha, 1);
    testing::run_ticks(*g, 28);
    ASSERT_NE(g->world.get<score>(r), nullptr);
    EXPECT_DOUBLE_EQ(s.y, 400 - 41);
    EXPECT_GT(s.alpha, 0);
    testing::run_ticks(*g, 1);
    EXPECT_EQ(g->world.get<score>(r), nullptr);
}

TEST(score, a_pause_holds_a_new_label_at_full_size_and_in_place) {
    testing::temp_dir dir;
    auto g = testing::make_game(dir.path.string());
    g->round()->pause = 1;
    score& s = g->world.create<score>(200, 400);
    instance_ref r = s.ref();
    EXPECT_EQ(s.color, score::green);
    // Longer than the label's whole life of 42 ticks, so it would be gone if paused ticks counted.
    testing::run_ticks(*g, 100);
    ASSERT_NE(g->world.get<score>(r), nullptr);
    EXPECT_DOUBLE_EQ(s.y, 400);
    EXPECT_DOUBLE_EQ(s.scale, 2.25);
    EXPECT_DOUBLE_EQ(s.alpha, 1);
    g->round()->pause = 0;
    // The full 41 + 1 ticks are still left.
    testing::run_ticks(*g, 41);
    EXPECT_NE(g->world.get<score>(r), nullptr);
    testing::run_ticks(*g, 1);
    EXPECT_EQ(g->world.get<score>(r), nullptr);
}

} // namespace
} // namespace rf
