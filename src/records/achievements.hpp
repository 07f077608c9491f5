// Achievements and leaderboards: the two tables, the running platform's identifiers, log-in,
// stored progress and the posts to the games service.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace rf {

class game;

// The character unlock (records/characters) an achievement runs when it is posted; nullptr stands
// for "none".
using achievement_unlock_fn = void (*)(game&);

struct achievement_row {
    std::string achievement_name;
    int point_value = 0; // carried, read by nothing
    achievement_unlock_fn achievement_unlock = nullptr;
    int flag = 0;              // carried, read by nothing
    std::string description_1; // the line under its name in the achievements screen
    std::string description_2; // equal to description_1; carried, read by nothing
    std::string id_ios;
    std::string id_android;
    std::string id_other;
};

struct leaderboard_row {
    std::string leaderboard_name;
    std::string id_ios;
    std::string id_android;
    std::string id_other;
};

// One per game, through game::part<achievement_tables>(); filled once by gs_initiate.
struct achievement_tables {
    static constexpr int achievements_total = 15;
    static constexpr int leaderboards_total = 6;
    std::array<achievement_row, achievements_total> achievements{};
    std::array<leaderboard_row, leaderboards_total> leaderboards{};
    int achievements_current = 0; // fill cursors
    int leaderboards_current = 0;
};

// Start-up: log-in, then both tables.
void gs_initiate(game& gm);
// Logs in to the games service on iOS and Android while it is available.
void gs_login(game& gm);
void gs_achievements_initiate(game& gm);
void gs_leaderboards_initiate(game& gm);
void gs_add_achievement(game& gm, std::string_view achievement_name, int point_value,
                        achievement_unlock_fn achievement_unlock, int flag,
                        std::string_view description_1, std::string_view description_2,
                        std::string_view id_ios, std::string_view id_android,
                        std::string_view id_other);
void gs_add_leaderboard(game& gm, std::string_view leaderboard_name, std::string_view id_ios,
                        std::string_view id_android, std::string_view id_other);

// Row of the first entry with that name; -1 for a name that is not in the table.
int gs_get_x_achievement(game& gm, std::string_view achievement_name);
int gs_get_x_leaderboard(game& gm, std::string_view leaderboard_name);
// The running platform's identifier of that entry; "" for a name that is not in the table.
std::string gs_get_id_achievement(game& gm, std::string_view achievement_name);
std::string gs_get_id_leaderboard(game& gm, std::string_view leaderboard_name);

// 1 when the save file holds the achievement's progress at 100 or more, else 0.
int gs_status(game& gm, std::string_view achievement_name);
// Runs the achievement's unlock, adds `percent` to its stored progress (0 adds 1) and posts the
// new progress; completion is counted and reported to analytics.
void gs_post(game& gm, std::string_view achievement_name, double percent);
// Posts a leaderboard score while the games service is available.
void gs_post_score(game& gm, std::string_view leaderboard_name, double value);

} // namespace rf
