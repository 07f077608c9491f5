// The playable characters: their table, the current one shown in the globals, and their unlocks
// in the save file.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace rf {

class game;

struct character_row {
    std::string object; // the bot kind that plays the character
    int status = 0;     // 1 unlocked, 0 can be bought, -1 not offered yet
    double cost = 0;
    std::string earn;
    std::string name;
};

// One per game, through game::part<roster_table>().
struct roster_table {
    static constexpr int capacity = 10;
    std::array<character_row, capacity> characters{};
};

void rf_character_ini(game& gm);
void rf_character_add(game& gm, std::string_view object, int status, double cost,
                      std::string_view earn, std::string_view name);
// Copies the current character's row into the globals (bot_object, bot_name, ...).
void rf_character_update_globals(game& gm);
void rf_character_unlock(game& gm, int row);
void rf_character_unlock_ms_may(game& gm);
void rf_character_unlock_zombie(game& gm);
void rf_character_unlock_pepper_pulse(game& gm);
void rf_character_unlock_tmnt_red(game& gm);

// The save-file key of a character: blanks become "_", then lower case ("Ms May" -> "ms_may").
std::string rf_character_key(std::string_view name);

} // namespace rf
