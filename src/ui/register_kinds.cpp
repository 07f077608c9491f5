// Registers the kinds of this subsystem with the game, base kinds first.
#include "ui/register_kinds.hpp"

#include "ui/achievements_screen.hpp"
#include "ui/btn_gamecenter.hpp"
#include "ui/btn_go_back.hpp"
#include "ui/btn_go_challenge.hpp"
#include "ui/btn_go_restart.hpp"
#include "ui/btn_ig_pause.hpp"
#include "ui/btn_lanternworks.hpp"
#include "ui/btn_p_back.hpp"
#include "ui/btn_p_gamecenter.hpp"
#include "ui/btn_p_resume.hpp"
#include "ui/btn_play.hpp"
#include "ui/btn_shop.hpp"
#include "ui/btn_shop_left.hpp"
#include "ui/btn_shop_middle.hpp"
#include "ui/btn_shop_right.hpp"
#include "ui/button.hpp"
#include "ui/help.hpp"
#include "ui/logo.hpp"
#include "ui/menu_game_over.hpp"
#include "ui/menu_parent.hpp"
#include "ui/menu_pause.hpp"
#include "ui/menu_shop.hpp"
#include "world/game.hpp"

namespace rf {

// Adds the interface's classes to the game's kind table under the names used to create them. An
// optional second name gives the parent kind, and each parent named here is added on an earlier
// line; keep that order when adding a kind. The make helper in screens.cpp creates by a class's
// kind_name_v, so the name given here has to match it.
void register_ui_kinds(game& g) {
    g.kinds.add<button>("button");
    g.kinds.add<menu_parent>("menu_parent");
    g.kinds.add<logo>("logo");
    g.kinds.add<btn_play>("btn_play", "button");
    g.kinds.add<btn_gamecenter>("btn_gamecenter", "button");
    g.kinds.add<btn_lanternworks>("btn_lanternworks", "button");
    g.kinds.add<btn_shop>("btn_shop", "button");
    g.kinds.add<btn_go_back>("btn_go_back", "button");
    // Its parent is another button kind rather than "button" itself, so this line has to stay
    // below the one for btn_go_back.
    g.kinds.add<btn_p_back>("btn_p_back", "btn_go_back");
    g.kinds.add<btn_p_resume>("btn_p_resume", "button");
    g.kinds.add<btn_p_gamecenter>("btn_p_gamecenter", "button");
    g.kinds.add<btn_go_restart>("btn_go_restart", "button");
    g.kinds.add<btn_go_challenge>("btn_go_challenge", "button");
    g.kinds.add<btn_ig_pause>("btn_ig_pause", "button");
    g.kinds.add<btn_shop_left>("btn_shop_left", "button");
    g.kinds.add<btn_shop_middle>("btn_shop_middle", "button");
    g.kinds.add<btn_shop_right>("btn_shop_right", "button");
    g.kinds.add<menu_shop>("menu_shop", "menu_parent");
    // In C++ this panel and the game-over one derive from menu_records, but that shared class has
    // no kind name and is not registered, so both name menu_parent as their parent.
    g.kinds.add<menu_pause>("menu_pause", "menu_parent");
    g.kinds.add<menu_game_over>("menu_game_over", "menu_parent");
    g.kinds.add<achievements_screen>("achievements_screen");
    g.kinds.add<help>("help"); // no room places it: its card lies left of anything the camera shows
}

} // namespace rf
