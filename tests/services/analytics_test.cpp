// The analytics screen views that a launch and a restart send, in order.
#include "director/control_game.hpp"
#include "services/analytics.hpp"
#include "support/test_game.hpp"

#include <string>
#include <vector>

namespace rf {
namespace {

// Reads the screen names out of the game's analytics log, in the order logged, skipping entries
// that have none. The test below reads them once after the launch and again from a remembered
// index after a restart.
std::vector<std::string> screens(const game& g, std::size_t from = 0) {
    std::vector<std::string> out;
    const auto& log = g.analytics.log.entries();
    for (std::size_t i = from; i < log.size(); ++i)
        if (log[i].contains("screen")) out.push_back(log[i]["screen"]);
    return out;
}

TEST(analytics, a_launch_then_a_restart) {
    testing::temp_dir dir;
    auto g = testing::make_game(dir.path.string(), {.profile = "windows"});
    testing::run_ticks(*g, 2);
    EXPECT_EQ(screens(*g), (std::vector<std::string>{"Game - Loaded", "Menu - Main"}));
    // screens() passes over other kinds of entry, so the whole log's size is checked too.
    EXPECT_EQ(g->analytics.log.entries().size(), 2u) << "nothing else before the player acts";

    const std::size_t from = g->analytics.log.entries().size();
    // Set by hand as no round was played here; the restart is then expected to log the playing
    // screen and not the menu.
    g->round()->hasBeenPlayedOnce = 1;
    g->world.request_restart();
    testing::run_ticks(*g, 2);
    EXPECT_EQ(screens(*g, from), (std::vector<std::string>{"Game - Playing"}));
}

} // namespace
} // namespace rf
