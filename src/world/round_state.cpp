// The round state's fields, in the order the dump shows them.
#include "world/round_state.hpp"

namespace rf {

// Walks the round's fields in the order round_state declares them and hands each to the visitor
// under a text name. Whether a value is read or written is up to the visitor, whose number and
// text overloads take references. Nothing is computed or kept between calls, so moving a line only
// moves its entry in the dump, while changing a text changes the name that scripts must use.
void round_state::fields(field_visitor& v) {
    // A waiting request replaces the state's text: after the bot dies this reads "dead", which is
    // a game_request and no game_state.
    v.field("state", state);
    v.field("pause", pause);
    v.field("isOnTitleScreen", isOnTitleScreen);
    v.field("hasBeenPlayedOnce", hasBeenPlayedOnce);
    v.field("isTransitioning", isTransitioning);
    v.field("building_top_of_screen_offset", building_top_of_screen_offset);
    v.field("building_x1", building_x1);
    v.field("building_x2", building_x2);
    v.field("building_y1", building_y1);
    v.field("building_y2", building_y2);
    v.field("bot_spawn_x1", bot_spawn_x1);
    v.field("bot_spawn_x2", bot_spawn_x2);
    v.field("points", points);
    // Goes up by one after a kill is scored: kills worth 10 and 16 give 10 * 1 + 16 * 2 = 42
    // points and leave it at 3.
    v.field("multiplier", multiplier);
    v.field("weapon_hit", weapon_hit);
    v.field("weapon_miss", weapon_miss);
    v.field("bots_deactivated", bots_deactivated);
    v.field("bots_missed", bots_missed);
    // A kill takes one off here and adds one to bots_deactivated; an escape over the roof takes
    // one off here too.
    v.field("bots", bots);
    v.field("bots_max", bots_max);
    v.field("round_time", round_time);
    v.field("coins_collected", coins_collected);
    v.field("points_lifetime", points_lifetime);
    v.field("round_time_lifetime", round_time_lifetime);
    v.field("bots_deactivated_lifetime", bots_deactivated_lifetime);
    v.field("coins_collected_lifetime", coins_collected_lifetime);
    v.field("clouds", clouds);
    v.field("clouds_max", clouds_max);
    v.field("cloud_spawn", cloud_spawn);
    v.field("cloud_direction", cloud_direction);
    v.field("ad_button_offset", ad_button_offset);
    v.field("ui_ease_speed", ui_ease_speed);
    v.field("ui_opacity_in_game", ui_opacity_in_game);
    v.field("ui_opacity_speed_in_game", ui_opacity_speed_in_game);
    v.field("ui_fade", ui_fade);
    v.field("ui_fade_alpha", ui_fade_alpha);
    v.field("ui_fade_amount", ui_fade_amount);
    v.field("btn_ig_pause", btn_ig_pause);
    v.field("btn_p_back", btn_p_back);
    v.field("btn_p_resume", btn_p_resume);
    v.field("btn_p_gamecenter", btn_p_gamecenter);
    v.field("btn_go_back", btn_go_back);
    v.field("btn_go_restart", btn_go_restart);
    v.field("btn_go_challenge", btn_go_challenge);
    v.field("menu_logo", menu_logo);
    v.field("btn_play", btn_play);
    v.field("btn_gamecenter", btn_gamecenter);
    v.field("btn_lanternworks", btn_lanternworks);
    v.field("btn_shop", btn_shop);
    v.field("btn_shop_left", btn_shop_left);
    v.field("btn_shop_middle", btn_shop_middle);
    v.field("btn_shop_right", btn_shop_right);
    v.field("pause_menu", pause_menu);
    v.field("game_over_menu", game_over_menu);
    v.field("shop_menu", shop_menu);
    v.field("gesture_tap", gesture_tap);
    v.field("gesture_slide", gesture_slide);
}

} // namespace rf
