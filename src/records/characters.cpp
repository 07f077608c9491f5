// The character table and the save-file keys of its unlocks.
#include "records/characters.hpp"

#include "records/save_file.hpp"
#include "world/game.hpp"

#include <cctype>

namespace rf {

namespace {

// An unlock that was never stored, or one stored as plain text, comes back as 0, which means the
// character can be bought.
int saved_status(game& gm, std::string_view name) {
    return sc_get(gm.save, "characters", rf_character_key(name)).as_int();
}

} // namespace

std::string rf_character_key(std::string_view name) {
    std::string key(name);
    // "TMNT Red" becomes "tmnt_red". The cast to unsigned char is needed because std::tolower is
    // undefined for a negative char, which a byte above 127 can be.
    for (char& c : key)
        c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

void rf_character_ini(game& gm) {
    // Starting from an empty table and a zero count lets this run again without adding every
    // character twice.
    gm.part<roster_table>() = roster_table{};
    gm.glob.characters_count = 0;
    gm.glob.characters_current = 0;
    // One bracket spans all the lookups below, so the file is opened once rather than once per
    // character.
    const sc_bracket bracket(gm.save);
    // The order of these calls fixes the row numbers. The unlock functions at the end of this file
    // use 1 for Ms May up to 4 for TMNT Red, so a new character belongs after those rows.
    rf_character_add(gm, "bot_mr_mayor", 1, 0, "Unlocked by default", "Mr Mayor");
    rf_character_add(gm, "bot_ms_may", saved_status(gm, "Ms May"), 500, "New Recruit", "Ms May");
    rf_character_add(gm, "bot_zombie", saved_status(gm, "Zombie"), 10000, "Braaaiins!", "Zombie");
    rf_character_add(gm, "bot_pepper_pulse", saved_status(gm, "Pepper Pulse"), 1000, "Hey Ya!",
                     "Pepper Pulse");
    rf_character_add(gm, "bot_tmnt_red", saved_status(gm, "TMNT Red"), 5000, "Cowabunga!",
                     "TMNT Red");
    rf_character_add(gm, "bot_drop_bass", -1, 1000000, "Coming Soon!", "Dr. Drop Bass");
    rf_character_add(gm, "bot_bacon", -1, 1000000, "Coming Soon!", "Bacon Bot");
    rf_character_update_globals(gm);
}

void rf_character_add(game& gm, std::string_view object, int status, double cost,
                      std::string_view earn, std::string_view name) {
    int row = gm.glob.characters_count;
    // With ten rows filled, an eleventh character is dropped without a word and the count stays at
    // 10.
    if (row < 0 || row >= roster_table::capacity) return;
    gm.part<roster_table>().characters[static_cast<std::size_t>(row)] = {
        std::string(object), status, cost, std::string(earn), std::string(name)};
    gm.glob.characters_count = row + 1;
}

void rf_character_update_globals(game& gm) {
    globals& g = gm.glob;
    // Only an edited save file can name a row the roster does not have; the default hero stands in.
    if (g.characters_current < 0 || g.characters_current >= g.characters_count)
        g.characters_current = 0;
    // With an empty roster the index is 0, still inside the fixed array, and the globals take a
    // blank row.
    g.bot_index = g.characters_current;
    const character_row& r =
        gm.part<roster_table>().characters[static_cast<std::size_t>(g.bot_index)];
    g.bot_object = r.object;
    g.bot_unlocked = r.status;
    g.bot_cost = r.cost;
    g.bot_earn = r.earn;
    g.bot_name = r.name;
}

void rf_character_unlock(game& gm, int row) {
    if (row < 0 || row >= gm.glob.characters_count) return;
    character_row& r = gm.part<roster_table>().characters[static_cast<std::size_t>(row)];
    // Only the table and the save change here; bot_unlocked keeps its old value until
    // rf_character_update_globals copies the row again.
    r.status = 1;
    const sc_bracket bracket(gm.save);
    sc_set(gm.save, "characters", rf_character_key(r.name), 1);
}

void rf_character_unlock_ms_may(game& gm) {
    rf_character_unlock(gm, 1);
}
void rf_character_unlock_zombie(game& gm) {
    rf_character_unlock(gm, 2);
}
void rf_character_unlock_pepper_pulse(game& gm) {
    rf_character_unlock(gm, 3);
}
void rf_character_unlock_tmnt_red(game& gm) {
    rf_character_unlock(gm, 4);
}

} // namespace rf
