// The character roster on the roof: browsing around it and the saved choice, each shown on the
// bot. The table and its unlocks are tests/records/characters_test.cpp.
#include "bot_fixture.hpp"

#include "player/bot_template_1.hpp"

namespace rf::testing {

using roster = bot_fixture;

TEST_F(roster, browsing_wraps_around_both_ways_and_previews_on_the_bot) {
    EXPECT_EQ(g->glob.characters_count, 7);
    EXPECT_EQ(g->glob.bot_name, "Mr Mayor");
    // The id is taken before browsing and compared after it, so a preview has to change this same
    // bot in place; together with the final count of one player it rules out a second bot being
    // created.
    std::int64_t id = bot().id();
    rf_character_change(*g, "left");
    EXPECT_EQ(g->glob.characters_current, 6);
    EXPECT_EQ(g->glob.bot_name, "Bacon Bot");
    EXPECT_EQ(g->glob.bot_unlocked, -1);
    EXPECT_EQ(bot().kind_name(), "bot_bacon");
    EXPECT_EQ(bot().id(), id);
    rf_character_change(*g, "right");
    EXPECT_EQ(g->glob.characters_current, 0);
    rf_character_change(*g, "sideways"); // anything but "right" steps back
    EXPECT_EQ(g->glob.characters_current, 6);
    rf_character_change(*g, "left");
    EXPECT_EQ(g->glob.bot_name, "Dr. Drop Bass");
    EXPECT_EQ(g->glob.bot_unlocked, -1);
    EXPECT_EQ(g->glob.bot_earn, "Coming Soon!");
    EXPECT_EQ(bot().kind_name(), "bot_drop_bass");
    // From index 5 this goes to 4, and seven steps right, through 5, 6, 0, 1, 2 and 3, make a full
    // circle back to 4.
    rf_character_change(*g, "left");
    for (int i = 0; i < 7; ++i)
        rf_character_change(*g, "right");
    EXPECT_EQ(g->glob.characters_current, 4);
    EXPECT_EQ(g->glob.bot_name, "TMNT Red");
    EXPECT_EQ(g->glob.bot_cost, 5000);
    EXPECT_EQ(g->glob.bot_earn, "Cowabunga!");
    EXPECT_EQ(bot().kind_name(), "bot_tmnt_red");
    EXPECT_EQ(g->world.count<player>(), 1);
}

TEST_F(roster, saved_choice_outside_the_roster_falls_back_to_mr_mayor) {
    // Indexes run from 0 to 6, so 7 is the first one past the end and -1 lies below the start.
    for (int saved : {7, 9, 250, -1}) {
        g->glob.characters_current = saved;
        rf_character_update_globals(*g);
        EXPECT_EQ(g->glob.characters_current, 0) << saved;
        EXPECT_EQ(g->glob.bot_index, 0) << saved;
        EXPECT_EQ(g->glob.bot_object, "bot_mr_mayor") << saved;
    }
    g->glob.characters_current = 3;
    rf_character_update_globals(*g);
    EXPECT_EQ(g->glob.bot_name, "Pepper Pulse");
    // The globals already describe row 3 here; the bot's kind is checked once this second call has
    // run.
    rf_character_update(*g);
    EXPECT_EQ(bot().kind_name(), "bot_pepper_pulse");
}

} // namespace rf::testing
