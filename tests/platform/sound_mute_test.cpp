// The player's mute and the silence of a game out of sight.
#include "platform/sound.hpp"

#include <gtest/gtest.h>

namespace rf {
namespace {

struct mute_only_backend final : sound_backend {
    bool is_muted = false;
    bool play(std::string_view, int, bool, double) override { return true; }
    bool is_playing(std::string_view) const override { return false; }
    void stop(std::string_view) override {}
    void stop_all() override {}
    void set_muted(bool m) override { is_muted = m; }
    bool muted() const override { return is_muted; }
};

// Out of sight the game is silent whatever the player chose; back in sight the player's choice
// holds, however many times the window says it was minimised or restored.
TEST(sound_mute, out_of_sight_is_silent_and_gives_the_players_mute_back) {
    for (bool muted_by_player : {false, true}) {
        std::int64_t tick = 0;
        sound_system s(&tick);
        mute_only_backend b;
        s.set_backend(&b);
        if (muted_by_player) s.toggle_mute();
        EXPECT_EQ(b.is_muted, muted_by_player);
        s.set_out_of_sight(true);
        s.set_out_of_sight(true);
        EXPECT_TRUE(b.is_muted);
        s.set_out_of_sight(false);
        EXPECT_EQ(b.is_muted, muted_by_player);
        s.set_out_of_sight(false);
        EXPECT_EQ(b.is_muted, muted_by_player);
        s.toggle_mute();
        EXPECT_EQ(b.is_muted, !muted_by_player);
    }
}

} // namespace
} // namespace rf
