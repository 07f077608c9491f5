// The round loop: baddies allowed per started minute, one launch per tick, the first round tick,
// and the HUD's fade with the pause.
#include "director/director_fixture.hpp"

#include "baddies/baddie.hpp"

namespace rf {
namespace {

using testing::director_fixture;

// Steps a whole game tick by tick and checks the clock of a round and what hangs on it: how many
// baddies are allowed and launched, the end of the tutorial and the HUD's fade. The tests set the
// round's state directly to reach a moment quickly, then let ticks run and read the result. The
// clock gains 1/60 second a tick once the tutorial is dismissed.
TEST(round_loop, one_more_baddie_allowed_each_started_minute) {
    struct {
        double round_time, bots_max;
    } cases[] = {{59.99, 1}, {60, 2}, {125, 3}};
    for (auto c : cases) {
        director_fixture f;
        f.start_round();
        f.d().bots = 100; // nothing launches: only the count is looked at
        // Starts one tick short, so the single tick below lands on the case's time: 60 - 1/60
        // becomes 60, where the second baddie is allowed.
        f.d().round_time = c.round_time - 1 / engine::tick_rate;
        f.tick();
        EXPECT_NEAR(f.d().round_time, c.round_time, 1e-9);
        EXPECT_EQ(f.d().bots_max, c.bots_max) << "at " << c.round_time;
    }
}

TEST(round_loop, a_minute_of_ticks_is_a_whole_minute) {
    director_fixture f;
    f.start_round(); // one round tick has run
    // With the tick already run, these 3598 make 3599, a step short of the minute; the tick after
    // the loop is the 3600th.
    for (int t = 1; t < 3599; ++t) {
        f.d().bots = 100;
        f.tick();
    }
    EXPECT_EQ(f.d().bots_max, 1);
    f.tick();
    EXPECT_EQ(f.d().bots_max, 2) << "3600 steps of 1/60 reach 60 seconds";
}

TEST(round_loop, missing_baddies_come_one_per_tick_below_the_screen) {
    director_fixture f;
    f.start_round();
    f.g->world.each<baddie>([&](baddie& b) { f.g->world.destroy(b); });
    f.tick();
    ASSERT_EQ(f.g->world.count<baddie>(), 1); // the one that replaced the destroyed baddie
    // In the second minute two are allowed and both are missing, so the count goes 1, 2 and then
    // stays at 2.
    f.d().round_time = 61;
    f.g->world.each<baddie>([&](baddie& b) { f.g->world.destroy(b); });
    f.tick();
    EXPECT_EQ(f.g->world.count<baddie>(), 1);
    f.tick();
    EXPECT_EQ(f.g->world.count<baddie>(), 2);
    f.tick();
    EXPECT_EQ(f.g->world.count<baddie>(), 2) << "never more than bots_max";
    f.g->world.each<baddie>([&](baddie& b) {
        EXPECT_GE(b.x, 180);
        EXPECT_LT(b.x, 460);
    });
}

TEST(round_loop, the_dismissal_tick_is_the_first_round_tick) {
    director_fixture f;
    f.enter_round();
    f.tick(30);
    EXPECT_EQ(f.d().round_time, 0) << "the tutorial holds the clock";
    EXPECT_EQ(f.g->world.count<baddie>(), 0);
    EXPECT_EQ(f.g->world.count_of("ui_gesture_tap") + f.g->world.count_of("ui_gesture_slide"), 2);
    // The release spends one tick on the pointer going down, with the tutorial still up. The
    // pointer going up is only queued, so the next tick dismisses the tutorial and is the only one
    // on the clock.
    f.release();
    f.tick();
    EXPECT_EQ(f.bot().tutorial, 0);
    EXPECT_EQ(f.g->world.count_of("ui_gesture_tap") + f.g->world.count_of("ui_gesture_slide"), 0);
    EXPECT_NEAR(f.d().round_time, 1 / engine::tick_rate, 1e-12);
    EXPECT_EQ(f.d().bots_max, 1);
    EXPECT_EQ(f.g->world.count<baddie>(), 1);
    // A kind this game does not have is passed over.
    for (const char* kind : {"points", "item", "special"})
        if (f.g->kinds.find(kind)) {
            EXPECT_EQ(f.g->world.count_of(kind), 1) << kind;
        }
    EXPECT_EQ(f.d().cloud_spawn, 0);
    EXPECT_GE(f.director().countdown(control_game::cloud_timer), 60 - 1);
    EXPECT_LE(f.director().countdown(control_game::cloud_timer), 240);
}

TEST(round_loop, releases_on_the_title_screen_and_in_the_intro_leave_the_tutorial_up) {
    director_fixture f;
    f.release();
    f.tick();
    EXPECT_EQ(f.bot().tutorial, 1) << "title screen";
    f.d().state.post(game_request::cinematic);
    f.tick(100);
    ASSERT_EQ(f.d().state.text(), "cinematic playing");
    f.release();
    f.tick();
    EXPECT_EQ(f.bot().tutorial, 1) << "intro";
    EXPECT_EQ(f.d().round_time, 0);
}

TEST(round_loop, the_hud_fades_out_in_a_pause_and_back_in_after) {
    director_fixture f;
    f.start_round();
    f.tick(20);
    EXPECT_GT(f.d().ui_opacity_in_game, 1 - 1e-9);
    f.d().state.post(game_request::pause);
    f.tick();
    // Read after the tick that answers the request, so that tick cannot count as time passing in
    // the pause.
    double stopped_at = f.d().round_time;
    f.tick(20);
    EXPECT_EQ(f.d().round_time, stopped_at) << "the clock stands still while paused";
    // The fade runs on past 0 and ends slightly below it, so a test for exactly 0 would fail.
    EXPECT_LT(f.d().ui_opacity_in_game, 0);
    f.d().state.post(game_request::unpause);
    f.tick(10);
    EXPECT_EQ(f.d().state.text(), "in game");
    EXPECT_NEAR(f.d().ui_opacity_in_game, 0.9, 0.11);
    EXPECT_GT(f.d().round_time, stopped_at);
}

TEST(round_loop, keyboard_pause_alone_lets_the_clock_run) {
    director_fixture f;
    f.start_round();
    // Only the flag is set and no request is posted, so the state stays as it was; the clock goes
    // by the state and not by this flag.
    f.d().pause = 1;
    double before = f.d().round_time;
    f.tick(10);
    EXPECT_NEAR(f.d().round_time - before, 10 / engine::tick_rate, 1e-9);
}

} // namespace
} // namespace rf
