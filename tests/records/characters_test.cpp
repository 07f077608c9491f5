// The character table: its save-file keys, unlocks kept in the save file, the unlock routines, the
// table's capacity.
#include "records/characters.hpp"

#include "records/save_file.hpp"
#include "support/test_game.hpp"
#include "world/game.hpp"

#include <gtest/gtest.h>

namespace rf::testing {

// Runs the character table against a real save folder. The fixture keeps the folder and the game
// apart, so a test can drop the game and call start again to act out a relaunch on the same save
// file. The folder is declared first and therefore outlives the game when the fixture is
// destroyed. In the rows, a status of 1 is unlocked, 0 is locked and -1 marks a row not filled in.
struct characters : ::testing::Test {
    temp_dir dir;
    std::unique_ptr<game> g;

    // A launch: the director's start-up reads the table from the save file.
    void start() {
        g = make_game(dir.path.string());
        if (g->glob.characters_count == 0) rf_character_ini(*g);
    }
    void SetUp() override { start(); }
};

TEST_F(characters, save_keys_are_the_names_with_underscores_in_lower_case) {
    struct key_case {
        const char* name;
        const char* key;
    } cases[] = {{"Ms May", "ms_may"},
                 {"TMNT Red", "tmnt_red"},
                 {"Pepper Pulse", "pepper_pulse"},
                 {"Zombie", "zombie"},
                 {"Dr. Drop Bass", "dr._drop_bass"}};
    for (const auto& c : cases)
        EXPECT_EQ(rf_character_key(c.name), c.key);
}

TEST_F(characters, unlocks_are_saved_and_survive_a_relaunch) {
    auto& rows = g->part<roster_table>().characters;
    EXPECT_EQ(rows[0].status, 1);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(rows[static_cast<std::size_t>(r)].status, 0) << r;
    EXPECT_EQ(rows[5].status, -1);
    EXPECT_EQ(rows[6].status, -1);

    rf_character_unlock(*g, 1); // bought in the shop
    rf_character_unlock_tmnt_red(*g);
    rf_character_unlock_tmnt_red(*g); // the achievement again: nothing new
    EXPECT_EQ(rows[1].status, 1);
    EXPECT_EQ(rows[4].status, 1);
    EXPECT_EQ(g->glob.bot_unlocked, 1);      // Mr Mayor is still the one shown
    EXPECT_EQ(g->glob.bot_name, "Mr Mayor"); // unlocking does not refresh the globals

    // The old game must be gone before start builds the next one, since a save folder still held
    // by a running game is refused and nothing would be saved to it.
    g.reset();
    start();
    // The earlier reference pointed into the destroyed game, so the table is fetched afresh.
    auto& again = g->part<roster_table>().characters;
    EXPECT_EQ(again[1].status, 1);
    EXPECT_EQ(again[2].status, 0);
    EXPECT_EQ(again[3].status, 0);
    EXPECT_EQ(again[4].status, 1);
    const sc_bracket bracket(g->save);
    EXPECT_EQ(sc_get(g->save, "characters", "ms_may").as_number(), 1);
    EXPECT_EQ(sc_get(g->save, "characters", "tmnt_red").as_number(), 1);
    // A row still locked leaves no key behind, so an absent key means locked.
    EXPECT_FALSE(g->save.ini.key_exists("characters", "zombie"));
}

TEST_F(characters, each_unlock_routine_opens_its_own_row) {
    void (*routines[])(game&) = {rf_character_unlock_ms_may, rf_character_unlock_zombie,
                                 rf_character_unlock_pepper_pulse, rf_character_unlock_tmnt_red};
    const char* names[] = {"Ms May", "Zombie", "Pepper Pulse", "TMNT Red"};
    auto& rows = g->part<roster_table>().characters;
    // The routines are listed in table order from row 1, as row 0 is open from the start.
    for (std::size_t i = 0; i < 4; ++i) {
        routines[i](*g);
        EXPECT_EQ(rows[i + 1].status, 1) << names[i];
        EXPECT_EQ(rows[i + 1].name, names[i]);
    }
}

TEST_F(characters, the_table_holds_ten_rows_and_no_more) {
    for (int i = 0; i < 5; ++i)
        rf_character_add(*g, "bot_bacon", 0, 1, "x", "Extra");
    EXPECT_EQ(g->glob.characters_count, 10);
}

} // namespace rf::testing
