// Against the scores service, every system's posts reach it by the desktop's identifiers, while
// the save keeps the system's own.
#include "frontend/desktop_ids.hpp"

#include "records/achievements.hpp"
#include "records/save_file.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace rf {
namespace {

// Stands in for the scores service: it reports itself available and keeps each post in order of
// arrival, so the test sees exactly what got through.
struct heard_posts final : games_backend {
    std::vector<std::pair<std::string, double>> achievements, scores;
    bool available() const override { return true; }
    void login() override {}
    void post_achievement(const std::string& id, double percent) override {
        achievements.emplace_back(id, percent);
    }
    void post_score(const std::string& id, double value) override {
        scores.emplace_back(id, value);
    }
};

TEST(DesktopIds, EverySystemPostsByTheDesktopsIdsAndSavesByItsOwn) {
    for (const char* profile : {"android", "ios", "windows"}) {
        SCOPED_TRACE(profile);
        testing::temp_dir tmp;
        auto g = testing::make_game(tmp.path.string(), {.profile = profile});
        heard_posts service;
        // Sits between the game and the service: the game posts to ids, which swaps the identifier
        // and passes the post on.
        desktop_ids ids(*g, service);
        g->games.set_backend(&ids);

        gs_post_score(*g, "Bots Deactivated", 12);
        gs_post(*g, "New Recruit", 100);
        ids.post_score("not_a_board", 1); // what the tables do not know goes on as it is

        ASSERT_EQ(service.scores.size(), 2u);
        EXPECT_EQ(service.scores[0], std::make_pair(std::string("steam_5"), 12.0));
        EXPECT_EQ(service.scores[1].first, "not_a_board");
        ASSERT_EQ(service.achievements.size(), 1u);
        EXPECT_EQ(service.achievements[0], std::make_pair(std::string("steam_1"), 100.0));
        const std::string own = gs_get_id_achievement(*g, "New Recruit");
        // Only the windows profile's own identifier is already steam_1. For the other two it must
        // differ, or the test could not tell a translated post from one passed through.
        EXPECT_EQ(own == "steam_1", std::string(profile) == "windows") << own;
        const sc_bracket bracket(g->save);
        EXPECT_EQ(sc_get(g->save, "achievements", own).as_number(), 100);
        // The game was declared first and so is destroyed after ids and service; detaching here
        // keeps it from holding a pointer to a dead backend.
        g->games.set_backend(nullptr);
    }
}

} // namespace
} // namespace rf
