// The in-game pause button: a tap pauses without throwing, and when it refuses presses.
#include "player/player.hpp"
#include "ui/btn_ig_pause.hpp"
#include "ui_fixture.hpp"

namespace rf {
namespace {

// A round under way at the play position, with the pause button the room entry made.
struct pause_button_test : ::testing::Test {
    testing::ui_fixture f;
    btn_ig_pause* b = nullptr;
    player* bot = nullptr;

    void SetUp() override {
        f.g->cam.y = 160;
        f.d().state.enter(game_state::tutorial);
        f.d().isOnTitleScreen = 0;
        f.d().hasBeenPlayedOnce = 1;
        b = f.g->world.get<btn_ig_pause>(f.d().btn_ig_pause);
        bot = f.g->world.first<player>();
        ASSERT_TRUE(b && bot);
        bot->tutorial = 0;
        testing::run_ticks(*f.g, 2);
    }
    bool throwing() const { return bot->countdown(player::throw_timer) > 0 || bot->can_throw == 0; }
};

TEST_F(pause_button_test, stands_top_left_and_shows_itself_in_place) {
    EXPECT_DOUBLE_EQ(b->x, f.g->cam.x + 25);
    EXPECT_DOUBLE_EQ(b->y, 185);
    EXPECT_EQ(b->visible, 1);
    EXPECT_EQ(b->state.text(), "visible");
    EXPECT_DOUBLE_EQ(b->btn_y_hover, 188);
    f.d().ui_opacity_in_game = 0.4;
    testing::run_ticks(*f.g, 1);
    EXPECT_NEAR(b->alpha, f.d().ui_opacity_in_game, 1e-9); // follows the HUD's fade
}

TEST_F(pause_button_test, a_tap_requests_the_pause_and_throws_no_bag) {
    f.down(b->x, b->y);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(b->reset_throw, 1);
    EXPECT_EQ(bot->can_throw, 0);
    f.up(b->x, b->y);
    f.g->tick();
    EXPECT_EQ(bot->countdown(player::throw_timer), -1); // no throw started on that release
    EXPECT_EQ(bot->can_throw, 1);                       // and the permission is back
    EXPECT_EQ(b->reset_throw, 0);
    EXPECT_EQ(b->btn_disable, 1);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(f.d().pause, 1); // the director took the request up
    EXPECT_EQ(f.g->world.count_of("weapon"), 0);
}

TEST_F(pause_button_test, a_press_that_slides_off_neither_pauses_nor_blocks_later_throws) {
    f.down(b->x, b->y);
    testing::run_ticks(*f.g, 1);
    f.up(b->x + 60, b->y); // away from the button, still above the roof line
    f.g->tick();
    EXPECT_EQ(bot->countdown(player::throw_timer), -1); // held back in that tick
    EXPECT_EQ(bot->can_throw, 1);
    EXPECT_EQ(b->btn_disable, 0);
    EXPECT_EQ(f.d().pause, 0);
    f.tap(300, 220);
    EXPECT_TRUE(throwing()); // the next tap above the roof throws
}

TEST_F(pause_button_test, refuses_presses_while_paused_and_takes_them_again_after_resume) {
    f.tap(b->x, b->y);
    testing::run_ticks(*f.g, 1);
    ASSERT_EQ(f.d().state.text(), "paused");
    testing::run_ticks(*f.g, 20);
    f.down(b->x, b->y);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(b->pressed, 0);
    f.up(b->x, b->y);
    testing::run_ticks(*f.g, 1);

    f.d().state.post(game_request::unpause);
    testing::run_ticks(*f.g, 2);
    EXPECT_EQ(b->btn_disable, 0);
    f.tap(b->x, b->y);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(f.d().state.text(), "paused");
}

TEST_F(pause_button_test, after_the_bots_death_it_stays_disabled) {
    bot->dead = 1;
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(b->btn_disable, 1);
    f.tap(b->x, b->y);
    testing::run_ticks(*f.g, 60);
    EXPECT_EQ(b->btn_disable, 1);
    EXPECT_EQ(f.d().pause, 0);
    EXPECT_EQ(f.events("UI", "pause"), 0);
}

TEST_F(pause_button_test, during_the_intro_a_tap_clicks_but_asks_for_nothing) {
    f.d().state.enter(game_state::cinematic_playing);
    f.d().isTransitioning = 1;
    f.tap(b->x, b->y);
    EXPECT_EQ(f.events("UI", "pause"), 1);
    EXPECT_EQ(f.d().state.text(), "cinematic playing");
    EXPECT_EQ(f.d().pause, 0);
}

} // namespace
} // namespace rf
