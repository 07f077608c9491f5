// The shop panel.
#include "ui/menu_shop.hpp"

#include "ui/text_helpers.hpp"
#include "world/game.hpp"

#include <cctype>
#include <cmath>

namespace rf {

namespace {

// Shows the character on offer, its price or status, and the player's coins, with a spinning coin
// beside the amounts. Each step rebuilds the texts from the globals and measures them to place the
// coins, so a changed balance or character appears without reopening the panel. Drawing then uses
// those stored texts and positions, and a timer that re-arms itself turns the coin.
std::string upper(std::string s) {
    for (char& ch : s)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

std::string lower(std::string s) {
    for (char& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

} // namespace

void menu_shop::on_create() {
    menu_height = 165;
    menu_parent::on_create();
    menu_title = "SHOP";
    menu_coin_index = 0;
    // The first coin frame is held for half of tick_rate, the later ones for a fourteenth of it.
    set_timer(coin_timer, engine::tick_rate / 2);
    // The base on_create does not call panel_step, so this gives the texts and positions their
    // values before the first step.
    panel_step();
}

void menu_shop::on_timer(int n) {
    if (n != coin_timer) return;
    menu_coin_index += 1;
    set_timer(coin_timer, engine::tick_rate / 14);
}

void menu_shop::panel_step() {
    game& gm = game_of(*this);
    const font* f = gm.sprites.get_font("ui_smaller");
    auto width = [f](const std::string& s) { return f ? f->text_width(s) : 0.0; };
    menu_unlock_y = std::round(y - menu_height + menu_top_offset + 60);
    menu_unlock_text =
        string_thousands(gm.glob.bot_cost) + " / \"" + upper(gm.glob.bot_earn) + "\"";
    // The text is centred on x, so half its width reaches its left edge and 10 more clears the
    // coin: a text 60 wide puts the coin at x - 40. Without a font the width counts as 0.
    menu_coin_x = std::round(x - (width(menu_unlock_text) / 2 + 10));
    menu_coins_text = string_thousands(gm.glob.coins);
    menu_coin_x_2 = std::round(x - (width(menu_coins_text) / 2 + 10));
}

std::string menu_shop::status_text() const {
    switch (game_of(*this).glob.bot_unlocked) {
    case 0:
        return menu_unlock_text;
    case 1:
        return "UNLOCKED!";
    case -1:
        return "COMING SOON!";
    default:
        return "";
    }
}

void menu_shop::draw_contents(canvas& c) {
    game& gm = game_of(*this);
    const sprite* coin = gm.sprites.get("coin");
    c.set_font("ui");
    draw_text_outline_simple(c, x, y - menu_height + menu_top_offset + 35, lower(gm.glob.bot_name),
                             black);
    draw_text_outline_simple(c, x, menu_unlock_y + 25, "your coins", black);
    c.set_font("ui_smaller");
    draw_text_outline_simple(c, x, menu_unlock_y, status_text(), black);
    // The coin belongs to the price, so it is left out when the line reads as a status instead.
    if (gm.glob.bot_unlocked == 0) c.sprite(coin, menu_coin_index, menu_coin_x, menu_unlock_y);
    draw_text_outline_simple(c, x, menu_unlock_y + 50, menu_coins_text, black);
    c.sprite(coin, menu_coin_index, menu_coin_x_2, menu_unlock_y + 50);
}

void menu_shop::fields(field_visitor& v) {
    menu_parent::fields(v);
    v.field("menu_unlock_y", menu_unlock_y);
    v.field("menu_unlock_text", menu_unlock_text);
    v.field("menu_coin_x", menu_coin_x);
    v.field("menu_coins_text", menu_coins_text);
    v.field("menu_coin_x_2", menu_coin_x_2);
    v.field("menu_coin_index", menu_coin_index);
}

} // namespace rf
