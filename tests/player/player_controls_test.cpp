// The bot's touch and keyboard controls: taps that throw, steering by the slide zone's fingers,
// the dead band, the keyboard and the freeze of P.
#include "bot_fixture.hpp"

#include "frontend/runner/dump.hpp"
#include "platform/num.hpp"

namespace rf::testing {
namespace {

constexpr double roof = 288; // the roof line: on it is the tap zone, below it the slide zone

using touch_controls = bot_fixture;

TEST_F(touch_controls, tap_throws_once_on_release_and_taps_during_the_throw_are_ignored) {
    down(0, 320, roof);
    tick(10); // held in the tap zone: nothing
    EXPECT_EQ(bot().can_throw, 1);
    EXPECT_EQ(bot().x, 320);
    up(0, 320, roof);
    tick();
    EXPECT_EQ(bot().can_throw, 0);
    for (int i = 0; i < 6; ++i) { // more taps while the arm swings
        down(0, 320, 200);
        tick();
        up(0, 320, 200);
        tick();
    }
    while (bot().can_throw == 0 && g->tick_count < 500)
        tick();
    EXPECT_EQ(bags(), 1);
    tick(2);
    EXPECT_EQ(bags(), 1);
}

TEST_F(touch_controls, finger_zones_decide_throwing_and_steering) {
    struct step_case {
        const char* what;
        double down_y, up_y;
        bool throws;
    } cases[] = {
        {"down and up in the tap zone", 250, 250, true},
        {"down and up exactly on the roof line", roof, roof, true},
        {"down in the slide zone, lifted in the tap zone", 400, 250, true},
        {"down in the tap zone, lifted in the slide zone", 250, 400, false},
        {"down and up in the slide zone", 400, 400, false},
    };
    for (const auto& c : cases) {
        start({});
        down(0, 320, c.down_y);
        tick();
        EXPECT_EQ(bot().click_move_touch, c.down_y > roof ? 0 : -1) << c.what;
        move(0, 320, c.up_y);
        tick();
        up(0, 320, c.up_y);
        tick();
        EXPECT_EQ(bot().can_throw, c.throws ? 0 : 1) << c.what;
        EXPECT_EQ(bot().click_move_touch, -1) << c.what;
    }
}

TEST_F(touch_controls, dragged_into_the_tap_zone_the_finger_stops_steering) {
    down(0, 200, 400);
    tick(3);
    EXPECT_EQ(bot().x, 314);
    move(0, 200, 250);
    tick(3);
    EXPECT_EQ(bot().x, 314);
}

TEST_F(touch_controls, dead_band_of_one_step) {
    struct band_case {
        double finger_x, bot_after;
    } cases[] = {{301.5, 300}, {298.5, 300}, {302, 300}, {303, 302}, {297, 298}};
    for (const auto& c : cases) {
        start({});
        bot().x = 300;
        down(0, c.finger_x, 400);
        tick();
        EXPECT_TRUE(num::eq(bot().x, c.bot_after))
            << "finger at " << c.finger_x << " bot " << bot().x;
    }
}

TEST_F(touch_controls, second_finger_takes_over_and_hands_back_to_the_first) {
    down(0, 200, 400);
    tick();
    EXPECT_EQ(bot().x, 318);
    down(1, 450, 400);
    tick();
    EXPECT_EQ(bot().click_move_touch, 1);
    EXPECT_EQ(bot().click_move_touch_old, 0);
    EXPECT_EQ(bot().x, 320);
    up(1, 450, 400);
    tick(); // the first finger, still down, steers again in this very tick
    EXPECT_EQ(bot().click_move_touch, 0);
    EXPECT_EQ(bot().click_move_touch_old, -1);
    EXPECT_EQ(bot().x, 318);
}

TEST_F(touch_controls, third_finger_hands_back_to_the_first_not_the_second) {
    down(0, 200, 400);
    tick();
    down(1, 450, 400);
    tick();
    down(2, 450, 400);
    tick();
    EXPECT_EQ(bot().click_move_touch, 2);
    EXPECT_EQ(bot().click_move_touch_old, 0);
    up(2, 450, 400);
    tick();
    EXPECT_EQ(bot().click_move_touch, 0);
    double before = bot().x;
    tick(2); // the second finger is still down but no longer steers
    EXPECT_EQ(bot().x, before - 4);
    up(1, 450, 400);
    tick();
    EXPECT_EQ(bot().click_move_touch, 0);
}

TEST_F(touch_controls, remembered_finger_lifted_meanwhile_gets_steering_back_only_when_down_again) {
    down(0, 200, 400);
    tick();
    down(1, 450, 400);
    tick();
    up(0, 200, 400); // the remembered finger goes; it stays remembered
    tick();
    EXPECT_EQ(bot().click_move_touch, 1);
    EXPECT_EQ(bot().click_move_touch_old, 0);
    up(1, 450, 400);
    tick();
    EXPECT_EQ(bot().click_move_touch, 0);
    double before = bot().x;
    tick(2);
    EXPECT_EQ(bot().x, before); // slot 0 is up: nobody steers
    down(0, 450, 400);
    tick();
    EXPECT_EQ(bot().x, before + 2);
}

TEST_F(touch_controls, controls_wait_for_the_tutorial) {
    bot().tutorial = 1;
    down(0, 200, 400);
    tick();
    up(0, 200, 250);
    tick();
    EXPECT_EQ(bot().x, 320);
    EXPECT_EQ(bot().can_throw, 1);
}

struct keyboard_controls : bot_fixture {
    void SetUp() override { start({.profile = "windows"}); }
};

TEST_F(keyboard_controls, arrows_move_and_both_together_stand_still) {
    key_event(key::left, true);
    tick(3);
    EXPECT_EQ(bot().x, 314);
    key_event(key::right, true);
    tick(3);
    EXPECT_EQ(bot().x, 314);
    key_event(key::left, false);
    tick(2);
    EXPECT_EQ(bot().x, 318);
}

TEST_F(keyboard_controls, space_release_throws_and_the_mouse_does_nothing) {
    down(0, 200, 400);
    tick();
    up(0, 200, 250);
    tick();
    EXPECT_EQ(bot().x, 320);
    EXPECT_EQ(bot().can_throw, 1);
    key_event(key::space, true);
    tick();
    EXPECT_EQ(bot().can_throw, 1); // on release, not on press
    key_event(key::space, false);
    tick();
    EXPECT_EQ(bot().can_throw, 0);
}

TEST_F(keyboard_controls, p_freezes_the_bot_and_its_throw_until_the_pause_is_cleared) {
    key_event(key::space, true);
    tick();
    key_event(key::space, false);
    tick(4); // mid-swing
    key_event(key::p, true);
    tick();
    key_event(key::p, false);
    tick();
    ASSERT_EQ(director().pause, 1);
    // P comes in the bot's own step, so its throw timer counts once more before the hold.
    double before = bot().countdown(player::throw_timer);
    tick();
    const double held = bot().countdown(player::throw_timer);
    EXPECT_EQ(held, before - 1);
    ASSERT_GT(held, 0);
    // As the dump shows it: the count waits in old_alarm and the timer reads stopped.
    EXPECT_EQ(fields_to_json(bot())["old_alarm"], held);
    EXPECT_EQ(fields_to_json(bot())["throw_timer"], -1);
    key_event(key::left, true);
    tick(30);
    EXPECT_EQ(bot().x, 320);
    EXPECT_EQ(bot().countdown(player::throw_timer), held);
    EXPECT_EQ(bags(), 0);
    key_event(key::p, true); // a second P changes nothing
    tick();
    key_event(key::p, false);
    tick();
    EXPECT_EQ(director().pause, 1);
    director().pause = 0; // the pause panel's resume
    tick();
    EXPECT_EQ(fields_to_json(bot())["old_alarm"], 0);
    EXPECT_EQ(bot().countdown(player::throw_timer), held);
    EXPECT_EQ(bot().x, 318);
}

TEST_F(touch_controls, aim_assist_time_runs_only_in_unpaused_play_and_stops_at_death) {
    bot().laser = 1;
    director().pause = 1;
    tick(100);
    EXPECT_EQ(bot().laser, 1);
    director().pause = 0;
    tick(60);
    EXPECT_TRUE(num::le(bot().laser, 0));
    EXPECT_TRUE(num::gt(bot().laser, -0.02));
    bot().laser = 10;
    bot().die = 1;
    tick();
    EXPECT_EQ(director().state.text(), "dead");
    EXPECT_EQ(bot().visible, 0);
    EXPECT_EQ(bot().dead, 1);
    double left = bot().laser;
    director().state.enter(game_state::game_over);
    bot().die = 1;
    tick(30);
    EXPECT_EQ(bot().laser, left);
    EXPECT_EQ(director().state.text(), "game over"); // the death is carried out once
}

} // namespace
} // namespace rf::testing
