// The shop: what the panel shows, buying and choosing with the middle button, browsing.
#include "records/characters.hpp"
#include "ui/btn_shop_left.hpp"
#include "ui/btn_shop_middle.hpp"
#include "ui/btn_shop_right.hpp"
#include "ui/menu_shop.hpp"
#include "ui_fixture.hpp"

namespace rf {
namespace {

// Drives the shop through real taps and checks the panel's text, the shared globals, the save file
// and the reported events against each other. open() must come first in a test: it sets the coins
// and the character, has the director enter the shop, and fills the four pointers the tests use.
// The left and right buttons change the current character, and the middle one buys it or, once
// unlocked, chooses it. Results that show only on a later tick get an extra run_ticks before they
// are read.
struct shop_test : ::testing::Test {
    testing::ui_fixture f;
    menu_shop* panel = nullptr;
    btn_shop_middle* middle = nullptr;
    btn_shop_left* left = nullptr;
    btn_shop_right* right = nullptr;

    // The shop as the title screen's shop button opens it, on character `row` with `coins` on
    // file.
    void open(int row, double coins) {
        // The balance goes both to the file and to the globals, so the two agree until a test
        // changes one of them.
        f.save("currency", "coins", coins);
        f.g->glob.coins = coins;
        f.g->glob.characters_current = row;
        // The bot_ values follow from characters_current, so this has to come after the row is set
        // and before the shop opens.
        rf_character_update_globals(*f.g);
        f.d().state.post(game_request::shop);
        f.g->tick();
        ASSERT_EQ(f.d().state.text(), "shopping");
        panel = f.g->world.get<menu_shop>(f.d().shop_menu);
        middle = f.g->world.get<btn_shop_middle>(f.d().btn_shop_middle);
        left = f.g->world.get<btn_shop_left>(f.d().btn_shop_left);
        right = f.g->world.get<btn_shop_right>(f.d().btn_shop_right);
        ASSERT_TRUE(panel && middle && left && right);
        // The buttons must have risen into place, since tap() aims at their current position.
        testing::run_ticks(*f.g, 150);
        ASSERT_EQ(middle->visible, 1);
    }
    void tap(button& b) { f.tap(b.x, b.y); }
};

// The price equals the balance, so 500 - 500 leaves 0 both on file and in the globals. Buying also
// makes the character the current one.
TEST_F(shop_test, exactly_enough_coins_buys_ms_may_and_keeps_the_shop_open) {
    open(1, 500);
    EXPECT_EQ(panel->status_text(), "500 / \"NEW RECRUIT\"");
    EXPECT_DOUBLE_EQ(middle->alpha, 1);
    tap(*middle);
    EXPECT_DOUBLE_EQ(f.saved("currency", "coins"), 0);
    EXPECT_DOUBLE_EQ(f.g->glob.coins, 0);
    EXPECT_DOUBLE_EQ(f.saved("characters", "ms_may"), 1);
    EXPECT_DOUBLE_EQ(f.saved("characters", "current"), 1);
    EXPECT_EQ(f.events("Store", "Ms May"), 1);
    EXPECT_EQ(f.g->analytics.log.entries().back().value("action", ""), "Characters");
    EXPECT_EQ(f.g->glob.bot_unlocked, 1);
    EXPECT_EQ(panel->status_text(), "UNLOCKED!");
    EXPECT_EQ(f.d().state.text(), "shopping");
    // The icon is read one tick after the purchase, while status_text() already gives the new text
    // straight after the tap.
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(middle->icon_sprite->name, "icon_select");
    EXPECT_EQ(middle->icon_color, button::green);
    // A further press chooses the character and closes the shop.
    tap(*middle);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(f.d().state.text(), "main menu");
}

TEST_F(shop_test, one_coin_short_dims_the_button_and_a_press_only_clicks) {
    open(1, 499);
    EXPECT_DOUBLE_EQ(middle->alpha, 0.7);
    EXPECT_EQ(middle->icon_sprite->name, "icon_buy");
    // The press is held for ten ticks to catch the button below its resting place; a larger y is
    // lower on the screen.
    f.down(middle->x, middle->y);
    testing::run_ticks(*f.g, 10);
    EXPECT_GT(middle->y, middle->btn_y_show); // it still sinks
    f.up(middle->x, middle->y);
    testing::run_ticks(*f.g, 2);
    EXPECT_EQ(f.sounds("button"), 1);
    EXPECT_EQ(f.events("UI", "shop middle"), 1);
    // With no label given, events() counts the whole category, so no sale of any character was
    // reported.
    EXPECT_EQ(f.events("Store"), 0);
    EXPECT_DOUBLE_EQ(f.saved("currency", "coins"), 499);
    EXPECT_DOUBLE_EQ(f.saved("characters", "ms_may"), 0);
    EXPECT_EQ(f.g->glob.bot_unlocked, 0);
    EXPECT_EQ(f.d().state.text(), "shopping");
}

TEST_F(shop_test, a_coming_soon_character_is_never_sold) {
    open(5, 5000000);
    EXPECT_EQ(panel->status_text(), "COMING SOON!");
    EXPECT_DOUBLE_EQ(middle->alpha, 0.7);
    tap(*middle);
    EXPECT_DOUBLE_EQ(f.saved("currency", "coins"), 5000000);
    EXPECT_EQ(f.events("Store"), 0);
    // Here bot_unlocked is -1, apart from the 0 of a character for sale and the 1 of an owned one,
    // so even 5,000,000 coins buy nothing.
    EXPECT_EQ(f.g->glob.bot_unlocked, -1);
}

TEST_F(shop_test, the_balance_on_file_decides_not_the_one_shown) {
    open(1, 500);
    // The globals still hold 500 at this point. The press reads 100 from the file, refuses the
    // price of 500 and brings glob.coins down to 100.
    f.save("currency", "coins", 100); // spent behind the shop's back
    tap(*middle);
    EXPECT_EQ(f.g->glob.bot_unlocked, 0);
    EXPECT_DOUBLE_EQ(f.g->glob.coins, 100);
    EXPECT_EQ(f.events("Store"), 0);
}

TEST_F(shop_test, choosing_an_unlocked_character_saves_it_and_asks_to_close) {
    open(1, 0);
    tap(*right); // Zombie
    tap(*left);  // back to Ms May
    tap(*left);  // Mr Mayor, unlocked from the start
    EXPECT_EQ(f.g->glob.bot_name, "Mr Mayor");
    EXPECT_EQ(panel->status_text(), "UNLOCKED!");
    tap(*middle);
    // Read straight after the tap, before the further tick that takes the director on to the main
    // menu in the purchase test.
    EXPECT_EQ(f.d().state.text(), "shop character select");
    EXPECT_DOUBLE_EQ(f.saved("characters", "current"), 0);
}

TEST_F(shop_test, browsing_wraps_around_both_ends) {
    open(0, 0);
    // The rows run from 0 to 6: left from 0 gives 6, right from 6 gives 0, and two more to the
    // right reach row 2 at 10,000.
    tap(*left);
    EXPECT_EQ(f.g->glob.bot_name, "Bacon Bot");
    EXPECT_EQ(f.g->glob.characters_current, 6);
    tap(*right);
    EXPECT_EQ(f.g->glob.bot_name, "Mr Mayor");
    tap(*right);
    tap(*right);
    EXPECT_EQ(panel->status_text(), "10,000 / \"BRAAAIINS!\"");
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(panel->menu_coins_text, "0");
    EXPECT_LT(panel->menu_coin_x, panel->x - 10); // the coin stands left of the price
}

TEST_F(shop_test, the_coin_spins_after_half_a_second_at_fourteen_frames_a_second) {
    open(0, 0);
    // A second panel is made because the one from open() has already run for 150 ticks, and the
    // count must start from zero.
    menu_shop& p = f.g->world.create<menu_shop>(320, f.g->cam.y);
    testing::run_ticks(*f.g, 29);
    EXPECT_EQ(p.menu_coin_index, 0);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(p.menu_coin_index, 1);
    // 1/14 second is 4.29 ticks; the engine's timers round a fraction up to a whole tick.
    testing::run_ticks(*f.g, 60);
    // Sixty ticks at 5 each add 12 frames to the first, giving 13; steps of 4.29 would have added
    // 14.
    EXPECT_EQ(p.menu_coin_index, 13);
}

} // namespace
} // namespace rf
