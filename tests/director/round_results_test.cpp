// The records of a finished round: best and lifetime statistics, leaderboard posts and the
// achievements a round earns, once each.
#include "director/round_results.hpp"

#include "director/control_game.hpp"
#include "records/characters.hpp"
#include "records/save_file.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rf {
namespace {

// Ends rounds with chosen statistics and checks what is stored in the save and what is sent to the
// games service and to analytics. The statistics go into the round state, the state is set to game
// over and rf_round_results is called directly, with no tick in between. What was sent is read
// back from the two logs, and what was stored through the save itself. A fixture keeps its save
// from one round to the next, so a second end_round shows what an earlier round changes.
struct round_stats {
    double points = 0, round_time = 0, bots_deactivated = 0, coins_collected = 0;
    double bots_missed = 0, weapon_hit = 0, weapon_miss = 0;
    // A literal, not a std::string: GCC 12 at -O3 takes the string in a table of these for
    // uninitialized when the table is destroyed (a false -Wmaybe-uninitialized).
    const char* bot_name = "Mr Mayor";
};

// Only what a single call of end_round added. The order is kept because the tests compare whole
// lists, so a post that moves fails them as a missing one does.
struct posts {
    std::vector<std::string> achievements;                   // ids, in order
    std::vector<std::pair<std::string, double>> scores;      // id, value
    std::vector<std::pair<std::string, std::string>> events; // action, label
};

struct results_fixture {
    testing::temp_dir dir;
    std::unique_ptr<game> g;

    explicit results_fixture(const char* profile = "windows", bool games_available = true) {
        g = testing::make_game(dir.path.string(),
                               {.profile = profile, .games_available = games_available});
        // Filled only when the start-up left the table empty, so the characters are not read in
        // twice.
        if (g->glob.characters_count == 0) rf_character_ini(*g);
    }

    // One round's end with these statistics; what it sent out.
    posts end_round(const round_stats& s) {
        round_state& d = *g->round();
        d.points = s.points;
        d.round_time = s.round_time;
        d.bots_deactivated = s.bots_deactivated;
        d.coins_collected = s.coins_collected;
        d.bots_missed = s.bots_missed;
        d.weapon_hit = s.weapon_hit;
        d.weapon_miss = s.weapon_miss;
        g->glob.bot_name = s.bot_name;
        // The logs run on from the start-up and from earlier rounds. Their lengths before the call
        // mark where this round's entries begin.
        const std::size_t games_from = g->games.log.entries().size();
        const std::size_t events_from = g->analytics.log.entries().size();
        d.state.enter(game_state::game_over);
        rf_round_results(*g);
        posts p;
        const auto& games = g->games.log.entries();
        for (std::size_t i = games_from; i < games.size(); ++i) {
            if (games[i]["op"] == "achievement") p.achievements.push_back(games[i]["id"]);
            if (games[i]["op"] == "score") p.scores.emplace_back(games[i]["id"], games[i]["value"]);
        }
        // Analytics entries without an action, such as screen views, are left out of the events.
        const auto& events = g->analytics.log.entries();
        for (std::size_t i = events_from; i < events.size(); ++i)
            if (events[i].contains("action"))
                p.events.emplace_back(events[i]["action"], events[i]["label"]);
        return p;
    }

    // The bracket is held until the function returns, so the value is fetched before it is
    // released. The same holds for has and store, and none of the three calls another while
    // holding it.
    save_value stored(const char* section, const std::string& key) {
        const sc_bracket bracket(g->save);
        save_value v = sc_get(g->save, section, key);
        return v;
    }
    // Asks for the key itself: a key that holds 0 counts as present, which a look at the value
    // could not tell from one never written.
    bool has(const char* section, const std::string& key) {
        const sc_bracket bracket(g->save);
        const bool r = g->save.ini.key_exists(section, key);
        return r;
    }
    void store(const char* section, const char* key, double value) {
        const sc_bracket bracket(g->save);
        sc_set(g->save, section, key, value);
    }
};

TEST(round_results, first_round_at_zero_points_then_the_next) {
    results_fixture f;
    const posts first = f.end_round({.points = 0, .round_time = 12.5, .bot_name = "Bacon"});

    EXPECT_FALSE(f.has("stats", "score_best")) << "0 points set no best score";
    EXPECT_EQ(f.stored("stats", "time_survived_best").as_number(), 12.5);
    // Increments by 0 add 1.
    for (const char* key : {"score_lifetime", "bots_deactivated", "coins_collected", "bots_missed",
                            "weapon_hit", "weapon_miss"})
        EXPECT_EQ(f.stored("stats", key).as_number(), 1) << key;
    // Unlike the counters above, the time is not 0, so it is added as it is and no 1 takes its
    // place.
    EXPECT_EQ(f.stored("stats", "time_survived").as_number(), 12.5);

    // Times are posted in hundredths of a second, so 12.5 becomes 1250, both as the best and as
    // the lifetime total. The ones are the lifetime counters after their first increment.
    const std::vector<std::pair<std::string, double>> scores = {
        {"steam_3", 1250}, {"steam_2", 1}, {"steam_4", 1250}, {"steam_5", 1}, {"steam_6", 1}};
    EXPECT_EQ(first.scores, scores)
        << "no \"Score (Best)\"; best time and the four lifetime boards";
    EXPECT_EQ(first.achievements, std::vector<std::string>{"steam_1"});
    // Ms May's unlock runs before the progress is written: were it nested inside the open save
    // file, one of the two writes would be lost.
    EXPECT_EQ(f.stored("characters", rf_character_key("Ms May")).as_number(), 1);
    EXPECT_EQ(f.stored("achievements", "steam_1").as_number(), 100);
    EXPECT_EQ(f.stored("achievements", "complete").as_number(), 1);
    const std::vector<std::pair<std::string, std::string>> events = {
        {"Achievements", "New Recruit"}, {"Deaths", "Bacon"}};
    EXPECT_EQ(first.events, events);
    const round_state& d = *f.g->round();
    // The round state holds the new lifetime total as well, equal to the stored score_lifetime.
    EXPECT_EQ(d.points_lifetime, 1);
    EXPECT_EQ(d.round_time, 12.5) << "the round's statistics stay for the game-over panel";

    const posts second = f.end_round({.points = 0, .round_time = 3, .bot_name = "Bacon"});
    EXPECT_TRUE(second.achievements.empty());
    EXPECT_EQ(second.events,
              (std::vector<std::pair<std::string, std::string>>{{"Deaths", "Bacon"}}));
    EXPECT_EQ(f.stored("achievements", "complete").as_number(), 1);
    // The second round has 0 points too and again adds 1, so the total goes from 1 to 2.
    EXPECT_EQ(f.stored("stats", "score_lifetime").as_number(), 2);
    EXPECT_EQ(f.stored("stats", "time_survived_best").as_number(), 12.5)
        << "a shorter round is no record";
}

TEST(round_results, best_score_needs_more_than_the_stored_one) {
    // Equal to the stored best is no record, one point more is. In the last case a stored 0 is
    // beaten by a single point.
    struct {
        double stored_best, points;
        bool record;
    } cases[] = {{15080, 15080, false}, {15080, 15081, true}, {0, 1, true}};
    for (auto& c : cases) {
        results_fixture f;
        f.store("stats", "score_best", c.stored_best);
        const posts p = f.end_round({.points = c.points, .round_time = 1});
        bool posted = false;
        for (auto& [id, v] : p.scores)
            posted |= id == "steam_1";
        // Both the post and the stored value are checked, since either could change without the
        // other.
        EXPECT_EQ(posted, c.record) << c.stored_best << " then " << c.points;
        EXPECT_EQ(f.stored("stats", "score_best").as_number(), c.record ? c.points : c.stored_best);
    }
}

TEST(round_results, achievements_a_round_earns_in_order) {
    struct {
        const char* name;
        round_stats stats;
        // The round's own kills are added to these before the marks are tested: 1336 + 1 reaches
        // 1337 and earns steam_10, 1330 + 2 stops at 1332, and 999995 + 5 makes the million that
        // earns steam_10 to steam_12 together.
        double lifetime_kills_before;
        // The point marks add up: 15080 gives steam_13, 500000 adds steam_14 and a million adds
        // steam_15, each reached by equality. The rows played with Bacon lack the closing id, one
        // of steam_2 to steam_6, that each other row has.
        std::vector<std::string> ids;
    } cases[] = {
        {"15079 points", {.points = 15079, .bot_name = "Bacon"}, 0, {"steam_1"}},
        {"15080 points", {.points = 15080, .bot_name = "Bacon"}, 0, {"steam_1", "steam_13"}},
        {"TMNT Red at exactly 500000",
         {.points = 500000, .bot_name = "TMNT Red"},
         0,
         {"steam_1", "steam_13", "steam_14", "steam_5"}},
        {"a million",
         {.points = 1000000, .bot_name = "Zombie"},
         0,
         {"steam_1", "steam_13", "steam_14", "steam_15", "steam_6"}},
        {"the 1337th kill",
         {.bots_deactivated = 1, .bot_name = "Ms May"},
         1336,
         {"steam_1", "steam_10", "steam_3"}},
        {"short of 1337",
         {.bots_deactivated = 2, .bot_name = "Pepper Pulse"},
         1330,
         {"steam_1", "steam_4"}},
        {"every count at once",
         {.bots_deactivated = 5, .bot_name = "Mr Mayor"},
         999995,
         {"steam_1", "steam_10", "steam_11", "steam_12", "steam_2"}},
    };
    for (auto& c : cases) {
        results_fixture f;
        // With 0 the key is left unwritten, so those rows start from a save that has no kills in
        // it.
        if (c.lifetime_kills_before > 0)
            f.store("stats", "bots_deactivated", c.lifetime_kills_before);
        EXPECT_EQ(f.end_round(c.stats).achievements, c.ids) << c.name;
        // The next round finds them complete and posts none of them again.
        const posts again = f.end_round(c.stats);
        // The same statistics again must not cross a new mark, or the list would rightly not be
        // empty: the row short of 1337 only gets from 1332 to 1334.
        EXPECT_TRUE(again.achievements.empty()) << c.name;
    }
}

TEST(round_results, scores_only_while_the_service_is_available) {
    for (const char* profile : {"windows", "ios", "android"}) {
        results_fixture f(profile, false);
        const posts p = f.end_round({.points = 20000, .round_time = 30});
        EXPECT_TRUE(p.scores.empty()) << profile;
        // 20000 points pass 15080 but stay below 500000, and the bot is the default Mr Mayor; a
        // change to either default or mark changes this count.
        EXPECT_EQ(p.achievements.size(), 3u)
            << profile << ": progress is posted and stored regardless";
        EXPECT_EQ(f.stored("stats", "score_best").as_number(), 20000) << profile;
    }
}

} // namespace
} // namespace rf
