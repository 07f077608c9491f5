// The screens the director opens and closes.
#include "ui/screens.hpp"

#include "ui/achievements_screen.hpp"
#include "ui/btn_gamecenter.hpp"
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
#include "ui/logo.hpp"
#include "ui/menu_game_over.hpp"
#include "ui/menu_pause.hpp"
#include "ui/menu_shop.hpp"
#include "ui/ui_element.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

#include <initializer_list>

namespace rf {

namespace {

// Creates the elements of each screen and steers them by posting show and hide requests; the
// sliding is the elements' own work. The refs are kept in the round state, and without one the
// setup, open and close calls do nothing. The setups make the buttons, which the open calls reuse,
// while each opening makes a new panel. A setup therefore has to run before its screens are
// opened.
template <class K> ref<K> make(game& gm, double x, double y) {
    K* k = room::as<K>(gm.world.create(K::kind_name_v, x, y));
    return k ? ref<K>(*k) : ref<K>{};
}

double centre(const game& gm) {
    return gm.cam.x + gm.cam.w / 2;
}

void ui_post_all(game& gm, std::initializer_list<ref<ui_element>> elements, ui_request request) {
    for (ref<ui_element> e : elements)
        ui_post(gm, e, request);
}

} // namespace

void ui_post(game& gm, ref<ui_element> element, ui_request request) {
    // The ref is looked up at each post because a panel destroys itself once hidden and out of
    // view; a request to one that has gone is dropped.
    if (ui_element* e = gm.world.get(element)) e->state.post(request);
}

void ui_room_setup_common(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    // Heights count from play_camera_top, not from gm.cam.y, so they come out the same wherever
    // the camera stands vertically at this moment; only x follows it.
    d->btn_ig_pause = make<btn_ig_pause>(gm, gm.cam.x + 25, play_camera_top + 25);
    double y = play_camera_top + gm.glob.screen_height + 158;
    double c = gm.cam.x + gm.glob.screen_width / 2.0;
    // The pause and game-over rows occupy the same three places, so it is the refs posted to that
    // decide which row slides in.
    d->btn_p_back = make<btn_p_back>(gm, c - 82, y);
    d->btn_p_resume = make<btn_p_resume>(gm, c, y);
    d->btn_p_gamecenter = make<btn_p_gamecenter>(gm, c + 82, y);
    d->btn_go_back = make<btn_go_back>(gm, c - 82, y);
    d->btn_go_restart = make<btn_go_restart>(gm, c, y);
    d->btn_go_challenge = make<btn_go_challenge>(gm, c + 82, y);
}

void ui_room_setup_title(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    double c = centre(gm);
    double top = gm.cam.y;
    double row = top + gm.glob.screen_height + 158;
    d->menu_logo = make<logo>(gm, c, top - 100);
    d->btn_play = make<btn_play>(gm, c, top + gm.glob.screen_height + 100);
    d->btn_gamecenter = make<btn_gamecenter>(gm, c - 60, row);
    d->btn_lanternworks = make<btn_lanternworks>(gm, c, row);
    d->btn_shop = make<btn_shop>(gm, c + 60, row);
    d->btn_shop_left = make<btn_shop_left>(gm, c - 82, row);
    d->btn_shop_middle = make<btn_shop_middle>(gm, c, row);
    d->btn_shop_right = make<btn_shop_right>(gm, c + 82, row);
    // Comes last because it posts through the refs stored above.
    ui_show_title(gm);
}

// One list serves both hiding and showing, so an element added here takes part in both.
static void request_title(game& gm, ui_request request) {
    round_state* d = gm.round();
    if (!d) return;
    ui_post_all(gm,
                {d->menu_logo, d->btn_play, d->btn_gamecenter, d->btn_lanternworks, d->btn_shop},
                request);
}

void ui_hide_title(game& gm) {
    request_title(gm, ui_request::hide);
}
void ui_show_title(game& gm) {
    request_title(gm, ui_request::show);
}

void ui_open_pause(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    // Made before the post, since the list below copies the ref as it stands. The panel's y is its
    // bottom edge, so at gm.cam.y it starts just above the view.
    d->pause_menu = make<menu_pause>(gm, centre(gm), gm.cam.y);
    ui_post_all(gm, {d->pause_menu, d->btn_p_back, d->btn_p_resume, d->btn_p_gamecenter},
                ui_request::show);
}

// The buttons stay in the room for the next opening, while the panel removes itself after its
// slide. Its ref is not cleared here; ui_post copes with that.
void ui_close_pause(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    ui_post_all(gm, {d->pause_menu, d->btn_p_back, d->btn_p_resume, d->btn_p_gamecenter},
                ui_request::hide);
}

void ui_open_game_over(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    d->game_over_menu = make<menu_game_over>(gm, centre(gm), gm.cam.y);
    ui_post_all(gm, {d->game_over_menu, d->btn_go_back, d->btn_go_restart, d->btn_go_challenge},
                ui_request::show);
}

// Leaves the title's elements alone: swapping the title for the shop, or back, also takes
// ui_hide_title or ui_show_title.
void ui_open_shop(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    d->shop_menu = make<menu_shop>(gm, centre(gm), gm.cam.y);
    ui_post_all(gm, {d->shop_menu, d->btn_shop_left, d->btn_shop_middle, d->btn_shop_right},
                ui_request::show);
}

void ui_close_shop(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    ui_post_all(gm, {d->shop_menu, d->btn_shop_left, d->btn_shop_middle, d->btn_shop_right},
                ui_request::hide);
}

// A repeated call reaches the service again but does not stack a second achievements screen.
void ui_show_achievements(game& gm) {
    if (!gm.games.available()) return;
    gm.games.show_achievements();
    // The local service's screen is ours to draw. It holds the input while open, so no second
    // press can reach a button to open another.
    if (!gm.world.first<achievements_screen>())
        gm.world.create<achievements_screen>(centre(gm), gm.cam.y);
}

} // namespace rf
