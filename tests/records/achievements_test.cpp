// Achievements and leaderboards: identifiers per platform, stored progress, the post order and
// score posts that depend on the games service.
#include "records/achievements.hpp"

#include "records/characters.hpp"
#include "records/save_file.hpp"
#include "support/test_game.hpp"
#include "world/game.hpp"

#include <gtest/gtest.h>

namespace rf {
namespace {

// Follows a post from the achievement's name to the platform's identifier, and from there into the
// save file, the games service log and the analytics log. The helper reads one number back from
// the save file inside a bracket of its own, so each check opens and closes the file for itself; a
// key that was never written reads as 0. Each game gets a fresh temporary folder, so progress
// starts at nothing and no test depends on another. Log checks count from the size noted before
// the action, because earlier entries may already be there.
double stored(game& g, const char* section, const std::string& key) {
    const sc_bracket bracket(g.save);
    const double v = sc_get(g.save, section, key).as_number();
    return v;
}

TEST(achievements, identifiers_by_running_platform) {
    // On the steam profiles the same text, such as steam_1, names both an achievement and a
    // leaderboard. The two are looked up by separate functions, so they do not clash there.
    struct {
        const char* profile;
        const char* new_recruit;
        const char* like_a_boss;
        const char* score_best;
        const char* coins;
    } cases[] = {
        {"ios", "vk.rivetfall.achv.new.recruit", "vk.rivetfall.achv.like.a.boss",
         "vk.rivetfall.lb.highest.score", "vk.rivetfall.lb.coins"},
        {"android", "CgkIrivetfall_A001", "CgkIrivetfall_A015", "CgkIrivetfall_L001",
         "CgkIrivetfall_L006"},
        {"windows", "steam_1", "steam_15", "steam_1", "steam_6"},
        {"linux", "steam_1", "steam_15", "steam_1", "steam_6"},
        {"psp", "steam_1", "steam_15", "steam_1", "steam_6"},
    };
    for (auto& c : cases) {
        testing::temp_dir dir;
        auto g = testing::make_game(dir.path.string(), {.profile = c.profile});
        EXPECT_EQ(gs_get_id_achievement(*g, "New Recruit"), c.new_recruit) << c.profile;
        EXPECT_EQ(gs_get_id_achievement(*g, "Like A Boss"), c.like_a_boss) << c.profile;
        EXPECT_EQ(gs_get_id_leaderboard(*g, "Score (Best)"), c.score_best) << c.profile;
        EXPECT_EQ(gs_get_id_leaderboard(*g, "Coins Collected"), c.coins) << c.profile;

        // gs_post stores under the platform's key.
        gs_post(*g, "New Recruit", 100);
        EXPECT_EQ(stored(*g, "achievements", c.new_recruit), 100) << c.profile;
        // The status turns 1 once the stored progress reaches 100; the partial progress test shows
        // 99 still giving 0.
        EXPECT_EQ(gs_status(*g, "New Recruit"), 1) << c.profile;
    }
}

TEST(achievements, tables_hold_every_row_in_order) {
    testing::temp_dir dir;
    auto g = testing::make_game(dir.path.string(), {.profile = "windows"});
    gs_initiate(*g);
    const auto& t = g->part<achievement_tables>();
    // The counts are asserted before the loop, which indexes 15 rows. A row's position is what
    // gs_get_x_achievement returns, and the steam number is that position plus one: Walker at 5 is
    // steam_6.
    ASSERT_EQ(t.achievements_current, 15);
    ASSERT_EQ(t.leaderboards_current, 6);
    const char* names[] = {"New Recruit",  "Be The Mayor",         "Girls Rule And Boys Drool",
                           "Pulse Prince", "Hero In A Half Shell", "Walker",
                           "Cowabunga!",   "Braaaiins!",           "Hey Ya!",
                           "1337",         "Over 9000!",           "I Am Legend",
                           "Minimum Wage", "Half Way There",       "Like A Boss"};
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(gs_get_x_achievement(*g, names[i]), i);
        EXPECT_EQ(gs_get_id_achievement(*g, names[i]), "steam_" + std::to_string(i + 1));
        const auto& row = t.achievements[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.description_1, row.description_2);
        // The Android identifier is filled in although this game runs as windows. A length of 18
        // fits numbers padded to three digits, as in CgkIrivetfall_A001.
        EXPECT_EQ(row.id_android.size(), 18u) << names[i];
    }
    // The four that unlock a character, each with its own roster operation.
    EXPECT_EQ(t.achievements[0].achievement_unlock, &rf_character_unlock_ms_may);
    EXPECT_EQ(t.achievements[6].achievement_unlock, &rf_character_unlock_tmnt_red);
    EXPECT_EQ(t.achievements[7].achievement_unlock, &rf_character_unlock_zombie);
    EXPECT_EQ(t.achievements[8].achievement_unlock, &rf_character_unlock_pepper_pulse);
    // Counts the rows with an unlock operation, so a fifth one added elsewhere in the table fails
    // here even though the four checks above still pass.
    int unlocking = 0;
    for (const auto& row : t.achievements)
        unlocking += row.achievement_unlock != nullptr;
    EXPECT_EQ(unlocking, 4);
    EXPECT_EQ(gs_get_x_leaderboard(*g, "Time Survived (Lifetime)"), 3);
    // An unknown name gives -1, so a caller has to test the result before using it as an index.
    EXPECT_EQ(gs_get_x_achievement(*g, "No Such Thing"), -1);
}

TEST(achievements, post_unlocks_then_stores_posts_and_reports) {
    testing::temp_dir dir;
    auto g = testing::make_game(dir.path.string(), {.profile = "ios"});
    // The post below unlocks a character, so the roster must have its rows first. It is filled
    // here only if the launch left it empty.
    if (g->glob.characters_count == 0) rf_character_ini(*g);
    const std::size_t games_before = g->games.log.entries().size();
    const std::size_t events_before = g->analytics.log.entries().size();
    EXPECT_EQ(gs_status(*g, "New Recruit"), 0);
    gs_post(*g, "New Recruit", 100);

    EXPECT_EQ(stored(*g, "characters", rf_character_key("Ms May")), 1) << "Ms May unlocked";
    EXPECT_EQ(stored(*g, "achievements", "vk.rivetfall.achv.new.recruit"), 100);
    EXPECT_EQ(stored(*g, "achievements", "complete"), 1);
    const auto& games = g->games.log.entries();
    // Asserted rather than expected, because back() on an empty log would be undefined.
    ASSERT_EQ(games.size(), games_before + 1);
    EXPECT_EQ(games.back()["op"], "achievement");
    EXPECT_EQ(games.back()["id"], "vk.rivetfall.achv.new.recruit");
    EXPECT_EQ(games.back()["value"], 100);
    const auto& events = g->analytics.log.entries();
    ASSERT_EQ(events.size(), events_before + 1);
    EXPECT_EQ(events.back()["action"], "Achievements");
    EXPECT_EQ(events.back()["label"], "New Recruit");

    // No caller does this, but a second post adds again and reports again.
    gs_post(*g, "New Recruit", 100);
    // Progress is added without a cap, 100 + 100 = 200. Each post that leaves the total at 100 or
    // more counts in "complete" again, so a caller that wants one report must check gs_status
    // first.
    EXPECT_EQ(stored(*g, "achievements", "vk.rivetfall.achv.new.recruit"), 200);
    EXPECT_EQ(stored(*g, "achievements", "complete"), 2);
    EXPECT_EQ(g->analytics.log.entries().size(), events_before + 2);
}

TEST(achievements, partial_progress_and_zero) {
    testing::temp_dir dir;
    auto g = testing::make_game(dir.path.string(), {.profile = "windows"});
    const std::size_t events_before = g->analytics.log.entries().size();
    gs_post(*g, "Walker", 0);
    EXPECT_EQ(stored(*g, "achievements", "steam_6"), 1) << "a post of 0 adds 1";
    // 1 from the post of 0 plus 98 makes 99, one short of completion, so neither "complete" nor
    // the analytics log moves. The next post of 1 reaches exactly 100 and completes it.
    gs_post(*g, "Walker", 98);
    EXPECT_EQ(stored(*g, "achievements", "steam_6"), 99);
    EXPECT_EQ(gs_status(*g, "Walker"), 0);
    EXPECT_EQ(stored(*g, "achievements", "complete"), 0);
    EXPECT_EQ(g->analytics.log.entries().size(), events_before);
    gs_post(*g, "Walker", 1);
    EXPECT_EQ(gs_status(*g, "Walker"), 1);
    EXPECT_EQ(stored(*g, "achievements", "complete"), 1);
}

TEST(achievements, service_availability) {
    for (bool available : {true, false}) {
        for (const char* profile : {"ios", "android", "windows"}) {
            testing::temp_dir dir;
            auto g = testing::make_game(dir.path.string(),
                                        {.profile = profile, .games_available = available});
            const std::size_t before = g->games.log.entries().size();
            gs_login(*g);
            gs_post_score(*g, "Score (Lifetime)", 12);
            gs_post(*g, "Walker", 100);
            const auto& log = g->games.log.entries();
            std::vector<std::string> ops;
            // Collects the operations in the order they were logged, so the comparison below
            // checks their sequence as well as their presence.
            for (std::size_t i = before; i < log.size(); ++i)
                ops.push_back(log[i]["op"]);
            const bool mobile = std::string(profile) != "windows";
            std::vector<std::string> want;
            // Login is logged only on the mobile profiles with the service available, and the
            // score on any profile with it available. So ios gives login, score, achievement when
            // available, and windows gives the achievement alone when not.
            if (available && mobile) want.push_back("login");
            if (available) want.push_back("score");
            want.push_back("achievement"); // posted even while the service is away
            EXPECT_EQ(ops, want) << profile << (available ? " available" : " unavailable");
        }
    }
}

} // namespace
} // namespace rf
