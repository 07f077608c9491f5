// Achievements and leaderboards: tables, identifiers, stored progress and the games-service posts.
#include "records/achievements.hpp"

#include "build_config.hpp"
#include "platform/num.hpp"
#include "records/characters.hpp"
#include "records/save_file.hpp"
#include "services/analytics.hpp"
#include "world/game.hpp"

namespace rf {

namespace {

// Lookups go through here. The functions that fill the tables must take the part directly instead:
// while a count is still 0, this would call them again without end.
achievement_tables& tables(game& gm) {
    achievement_tables& t = gm.part<achievement_tables>();
    // A lookup before start-up has built the tables (a test driving one routine) builds them, so
    // no caller ever sees an empty table.
    if (t.achievements_current == 0) gs_achievements_initiate(gm);
    // Tested apart from the achievements, since either table can be filled without the other.
    if (t.leaderboards_current == 0) gs_leaderboards_initiate(gm);
    return t;
}

// Selects which of a row's three identifiers is used, and whether a login is tried at all.
enum class platform_family { ios, android, other };

// The name must match exactly; anything but "ios" or "android" counts as `other`.
platform_family family(const game& gm) {
    const std::string& sys = gm.options.system.name;
    if (sys == "ios") return platform_family::ios;
    if (sys == "android") return platform_family::android;
    return platform_family::other;
}

} // namespace

// The tables are built whether or not the login was tried or worked, because stored progress needs
// their identifiers too.
void gs_initiate(game& gm) {
    gs_login(gm);
    gs_achievements_initiate(gm);
    gs_leaderboards_initiate(gm);
}

// Platforms in the `other` family never log in here, though their progress is still kept in the
// save file under the third identifier.
void gs_login(game& gm) {
    if (family(gm) == platform_family::other) return;
    if (gm.games.available()) gm.games.login();
}

// Builds the table from nothing. Rows and count are cleared first, so a second call gives the same
// table instead of running into the row limit with duplicates.
void gs_achievements_initiate(game& gm) {
    achievement_tables& t = gm.part<achievement_tables>();
    t.achievements = {};
    t.achievements_current = 0;
    namespace bc = build_config;
    // Fills in what the rows have in common: a flag of 0 and one text used for both descriptions.
    auto add = [&](std::string_view name, int value, achievement_unlock_fn unlock,
                   std::string_view text, std::string_view ios, std::string_view android,
                   std::string_view other) {
        gs_add_achievement(gm, name, value, unlock, 0, text, text, ios, android, other);
    };
    // The name is the key by which `gs_post` and `gs_status` find a row, punctuation included, so
    // a change here must be made at the callers as well. The function pointer is the character
    // unlock that `gs_post` runs; `nullptr` means the row has none.
    add("New Recruit", 5, rf_character_unlock_ms_may, "Complete your first round.",
        "vk.rivetfall.achv.new.recruit", bc::android_achievement_1, "steam_1");
    add("Be The Mayor", 10, nullptr, "Complete one round as Mr Mayor.",
        "vk.rivetfall.achv.be.the.mayor", bc::android_achievement_2, "steam_2");
    add("Girls Rule And Boys Drool", 10, nullptr, "Complete one round as Ms May.",
        "vk.rivetfall.achv.girls.rule.and.boys.drool", bc::android_achievement_3, "steam_3");
    add("Pulse Prince", 10, nullptr, "Complete one round as Pepper Pulse.",
        "vk.rivetfall.achv.pulse.prince", bc::android_achievement_4, "steam_4");
    add("Hero In A Half Shell", 10, nullptr, "Complete one round as any TMNT Bot.",
        "vk.rivetfall.achv.hero.in.a.half.shell", bc::android_achievement_5, "steam_5");
    add("Walker", 10, nullptr, "Complete one round as a Zombie.", "vk.rivetfall.achv.walker",
        bc::android_achievement_6, "steam_6");
    add("Cowabunga!", 25, rf_character_unlock_tmnt_red, "Eat three large pizzas!",
        "vk.rivetfall.achv.cowabunga", bc::android_achievement_7, "steam_7");
    add("Braaaiins!", 25, rf_character_unlock_zombie, "Deactivate 300 Zombie Bots.",
        "vk.rivetfall.achv.braaaiins", bc::android_achievement_8, "steam_8");
    add("Hey Ya!", 25, rf_character_unlock_pepper_pulse,
        "Pick up a coin while maintaining a x100 multiplier.", "vk.rivetfall.achv.hey.ya",
        bc::android_achievement_9, "steam_9");
    add("1337", 10, nullptr, "Deactivate a total of 1,337 bots.", "vk.rivetfall.achv.1337",
        bc::android_achievement_10, "steam_10");
    add("Over 9000!", 25, nullptr, "Deactivate a total of 9,001 bots.",
        "vk.rivetfall.achv.over.9000", bc::android_achievement_11, "steam_11");
    add("I Am Legend", 100, nullptr, "Deactivate a total of 1,000,000 bots.",
        "vk.rivetfall.achv.i.am.legend", bc::android_achievement_12, "steam_12");
    add("Minimum Wage", 10, nullptr, "Achieve a score of 15,080.", "vk.rivetfall.achv.minimum.wage",
        bc::android_achievement_13, "steam_13");
    add("Half Way There", 25, nullptr, "Achieve a score of 500,000.",
        "vk.rivetfall.achv.half.way.there", bc::android_achievement_14, "steam_14");
    add("Like A Boss", 100, nullptr, "Achieve a score of 1,000,000.",
        "vk.rivetfall.achv.like.a.boss", bc::android_achievement_15, "steam_15");
}

// Clears and refills like the achievements. Scores are posted by these names, so they too must
// match the callers' spelling exactly.
void gs_leaderboards_initiate(game& gm) {
    achievement_tables& t = gm.part<achievement_tables>();
    t.leaderboards = {};
    t.leaderboards_current = 0;
    namespace bc = build_config;
    gs_add_leaderboard(gm, "Score (Best)", "vk.rivetfall.lb.highest.score",
                       bc::android_leaderboard_1, "steam_1");
    gs_add_leaderboard(gm, "Score (Lifetime)", "vk.rivetfall.lb.score", bc::android_leaderboard_2,
                       "steam_2");
    gs_add_leaderboard(gm, "Time Survived (Best)", "vk.rivetfall.lb.longest.time.survived",
                       bc::android_leaderboard_3, "steam_3");
    gs_add_leaderboard(gm, "Time Survived (Lifetime)", "vk.rivetfall.lb.time.survived",
                       bc::android_leaderboard_4, "steam_4");
    gs_add_leaderboard(gm, "Bots Deactivated", "vk.rivetfall.lb.bots.deactivated",
                       bc::android_leaderboard_5, "steam_5");
    gs_add_leaderboard(gm, "Coins Collected", "vk.rivetfall.lb.coins", bc::android_leaderboard_6,
                       "steam_6");
}

// Appends one row, copying the texts so that the table does not depend on the caller's strings. A
// full table ignores the call without any report, so a new row may also need a higher
// `achievements_total`.
void gs_add_achievement(game& gm, std::string_view achievement_name, int point_value,
                        achievement_unlock_fn achievement_unlock, int flag,
                        std::string_view description_1, std::string_view description_2,
                        std::string_view id_ios, std::string_view id_android,
                        std::string_view id_other) {
    achievement_tables& t = gm.part<achievement_tables>();
    if (t.achievements_current >= achievement_tables::achievements_total) return;
    // The count doubles as the index of the next free row: with 5 rows stored, the new one goes to
    // index 5 and the count becomes 6.
    t.achievements[static_cast<std::size_t>(t.achievements_current)] =
        achievement_row{std::string(achievement_name),
                        point_value,
                        achievement_unlock,
                        flag,
                        std::string(description_1),
                        std::string(description_2),
                        std::string(id_ios),
                        std::string(id_android),
                        std::string(id_other)};
    ++t.achievements_current;
}

void gs_add_leaderboard(game& gm, std::string_view leaderboard_name, std::string_view id_ios,
                        std::string_view id_android, std::string_view id_other) {
    achievement_tables& t = gm.part<achievement_tables>();
    // As with achievements, a row beyond the limit is dropped silently, and later lookups of its
    // name find nothing.
    if (t.leaderboards_current >= achievement_tables::leaderboards_total) return;
    t.leaderboards[static_cast<std::size_t>(t.leaderboards_current)] =
        leaderboard_row{std::string(leaderboard_name), std::string(id_ios), std::string(id_android),
                        std::string(id_other)};
    ++t.leaderboards_current;
}

// Searches the filled rows only, in the order they were added, so the first of two equal names
// would win. Returns -1 for an unknown name, which callers must test before using it as an index.
int gs_get_x_achievement(game& gm, std::string_view achievement_name) {
    const achievement_tables& t = tables(gm);
    for (int i = 0; i < t.achievements_current; ++i)
        if (t.achievements[static_cast<std::size_t>(i)].achievement_name == achievement_name)
            return i;
    return -1;
}

// Works like the achievement search, with the same -1 for an unknown name.
int gs_get_x_leaderboard(game& gm, std::string_view leaderboard_name) {
    const achievement_tables& t = tables(gm);
    for (int i = 0; i < t.leaderboards_current; ++i)
        if (t.leaderboards[static_cast<std::size_t>(i)].leaderboard_name == leaderboard_name)
            return i;
    return -1;
}

// Both tables carry the three identifiers under the same names.
template <class Row> std::string id_for_platform(game& gm, const Row& row) {
    // Every family has its case and there is no default; `other` breaks out to the return below,
    // so each path gives an identifier.
    switch (family(gm)) {
    case platform_family::ios:
        return row.id_ios;
    case platform_family::android:
        return row.id_android;
    case platform_family::other:
        break;
    }
    return row.id_other;
}

// An unknown name gives an empty string, which `gs_status` takes as "not achieved". The test comes
// before the cast, since -1 as a `std::size_t` would be a huge index.
std::string gs_get_id_achievement(game& gm, std::string_view achievement_name) {
    const int x = gs_get_x_achievement(gm, achievement_name);
    if (x < 0) return {};
    return id_for_platform(gm, tables(gm).achievements[static_cast<std::size_t>(x)]);
}

// The empty result for an unknown name is what makes `gs_post_score` give up.
std::string gs_get_id_leaderboard(game& gm, std::string_view leaderboard_name) {
    const int x = gs_get_x_leaderboard(gm, leaderboard_name);
    if (x < 0) return {};
    return id_for_platform(gm, tables(gm).leaderboards[static_cast<std::size_t>(x)]);
}

// Answers from the save file, not from the games service, so it works without a login. Returns 1
// once the stored percentage reaches 100, otherwise 0, as for an unknown name: a stored 65 gives
// 0.
int gs_status(game& gm, std::string_view achievement_name) {
    const std::string achievement_id = gs_get_id_achievement(gm, achievement_name);
    if (achievement_id.empty()) return 0;
    const sc_bracket bracket(gm.save);
    const double achievement_status = sc_get(gm.save, "achievements", achievement_id).as_number();
    return num::ge(achievement_status, 100) ? 1 : 0;
}

// `percent` is added to the stored progress and does not replace it. With 40 stored, a post of 25
// saves 65 and sends 65 to the service.
void gs_post(game& gm, std::string_view achievement_name, double percent) {
    const int x = gs_get_x_achievement(gm, achievement_name);
    if (x < 0) return;
    // This identifier is also the key of the progress in the save file, so changing one in the
    // table would leave a player's earlier progress behind under the old key.
    const std::string achievement_id = gs_get_id_achievement(gm, achievement_name);
    // The unlock opens and closes the save file itself, so it runs before the file is opened here.
    const achievement_unlock_fn unlock =
        tables(gm).achievements[static_cast<std::size_t>(x)].achievement_unlock;
    if (unlock != nullptr) unlock(gm);
    // Stays in scope to the end of the function, so that both increments below happen within the
    // same bracket.
    const sc_bracket bracket(gm.save);
    const double achievement_percent = sc_inc(gm.save, "achievements", achievement_id, percent);
    // Posted whether or not the service is reachable: the service drops what it cannot deliver.
    gm.games.post_achievement(achievement_id, achievement_percent);
    // Tests the new total, not the amount just added: from 80, a post of 20 completes the
    // achievement, while from 40 it does not.
    if (num::ge(achievement_percent, 100)) {
        // This tally sits in the same section as the progress entries, so no achievement may use
        // "complete" as its identifier.
        sc_inc(gm.save, "achievements", "complete", 1);
        rf_analytics_event(gm, "Stats", "Achievements", std::string(achievement_name), 1);
    }
}

// Sends the value as given; nothing is added up or saved here, so a lifetime board needs its
// running total from the caller. An unknown board or an unavailable service ends the call with
// nothing sent.
void gs_post_score(game& gm, std::string_view leaderboard_name, double value) {
    const std::string leaderboard_id = gs_get_id_leaderboard(gm, leaderboard_name);
    if (leaderboard_id.empty()) return;
    if (gm.games.available()) gm.games.post_score(leaderboard_id, value);
}

} // namespace rf
