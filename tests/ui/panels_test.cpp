// The panel base and the pause and game-over panels: where they stand, when they end, what they
// read.
#include "ui/menu_game_over.hpp"
#include "ui/menu_pause.hpp"
#include "ui_fixture.hpp"

namespace rf {
namespace {

TEST(panel, drops_from_above_the_screen_and_ends_once_hidden_and_out_of_view) {
    testing::ui_fixture f;
    double top = f.g->cam.y;
    menu_pause& p = f.g->world.create<menu_pause>(320, top);
    instance_ref r = p.ref();
    EXPECT_EQ(p.visible, 1); // panels are always drawn; they start above the screen
    testing::run_ticks(*f.g, 300);
    ASSERT_NE(f.g->world.get(r), nullptr); // a fresh panel waits above the screen

    p.state.post(ui_request::show);
    testing::run_ticks(*f.g, 122);
    EXPECT_DOUBLE_EQ(p.y, top + 170);
    EXPECT_DOUBLE_EQ(p.menu_title_y, top + 32);
    EXPECT_DOUBLE_EQ(p.menu_text_y, top + 67);
    EXPECT_DOUBLE_EQ(p.menu_mid_y1, top + 42);
    EXPECT_DOUBLE_EQ(p.menu_mid_y2, top + 160);
    EXPECT_DOUBLE_EQ(p.menu_mid_x2 - p.menu_mid_x1, p.menu_width);

    p.state.post(ui_request::hide);
    testing::run_ticks(*f.g, 60);
    ASSERT_NE(f.g->world.get(r), nullptr); // still partly on screen
    testing::run_ticks(*f.g, 70);
    EXPECT_EQ(f.g->world.get(r), nullptr);
}

TEST(panel, value_lines_group_thousands_and_write_times_with_two_decimals) {
    struct row {
        double score, seconds;
        const char* text;
    } rows[] = {
        {15080, 83.466, "15,080 / 83.47"},
        {1234567, 12.5, "1,234,567 / 12.50"},
        {0, 0, "0 / 0"},
        {999, 60, "999 / 60"},
    };
    for (const row& r : rows)
        EXPECT_EQ(menu_records::record_line(r.score, r.seconds), r.text);
}

TEST(panel, best_values_are_read_from_the_save_file_when_the_panel_is_made) {
    testing::ui_fixture f;
    menu_game_over& empty = f.g->world.create<menu_game_over>(320, f.g->cam.y);
    EXPECT_EQ(empty.score_best, 0); // absent records read 0
    EXPECT_EQ(empty.time_best, 0);
    EXPECT_EQ(empty.menu_title, "GAME OVER");

    f.save("stats", "score_best", 15080);
    f.save("stats", "time_survived_best", 83.466);
    menu_pause& p = f.g->world.create<menu_pause>(320, f.g->cam.y);
    EXPECT_EQ(p.menu_title, "PAUSED");
    EXPECT_EQ(menu_records::record_line(p.score_best, p.time_best), "15,080 / 83.47");
    f.save("stats", "score_best", 99999); // later changes do not reach a panel that exists
    testing::run_ticks(*f.g, 2);
    EXPECT_EQ(p.score_best, 15080);
}

} // namespace
} // namespace rf
