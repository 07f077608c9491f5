// Losing the window's focus pauses a round in play, and only then.
#include "frontend/focus.hpp"

#include "director/control_game.hpp"
#include "player/player.hpp"
#include "support/test_game.hpp"

namespace rf {
namespace {

TEST(focus_pause, only_a_round_in_play_is_paused) {
    testing::temp_dir dir;
    auto g = testing::make_game(dir.path.string(),
                                {.profile = "windows", .display_w = 640, .display_h = 960});
    // This reference is used across the restart below, so the test relies on the round's state
    // staying in place.
    round_state& d = *g->round();
    EXPECT_FALSE(request_focus_pause(*g)) << "the title screen";

    // Into a round, as after a restart.
    d.hasBeenPlayedOnce = 1;
    g->world.request_restart();
    // The restart is only requested above; these ticks carry it out before the new player is
    // looked up.
    testing::run_ticks(*g, 2);
    EXPECT_FALSE(request_focus_pause(*g)) << "the tutorial";
    player* p = g->world.first<player>();
    ASSERT_NE(p, nullptr);
    p->tutorial = 0;
    d.isOnTitleScreen = 0;
    testing::run_ticks(*g, 2);
    // True means the pause was asked for; the state reads "paused" only after the ticks that
    // follow.
    EXPECT_TRUE(request_focus_pause(*g));
    testing::run_ticks(*g, 2);
    EXPECT_EQ(d.state.text(), "paused");
    EXPECT_EQ(d.pause, 1);
    EXPECT_FALSE(request_focus_pause(*g)) << "already paused";

    d.state.post(game_request::unpause);
    testing::run_ticks(*g, 3);
    ASSERT_EQ(d.state.text(), "in game");
    // Looked up again after the ticks instead of reusing the earlier pointer.
    p = g->world.first<player>();
    p->die = 1;
    testing::run_ticks(*g, 3);
    EXPECT_FALSE(request_focus_pause(*g)) << "after the bot's death";
}

} // namespace
} // namespace rf
