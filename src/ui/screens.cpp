// The screens the director opens and closes.
#include "ui/screens.hpp"

#include "ui/achievements_screen.hpp"
#include "ui/ui_element.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

namespace {

instance_ref make(game& gm, std::string_view kind, double x, double y) {
    instance* i = gm.world.create(kind, x, y);
    return i ? i->ref() : instance_ref{};
}

double centre(const game& gm) {
    return gm.cam.x + gm.cam.w / 2;
}

} // namespace

void ui_request(game& gm, instance_ref element, std::string_view request) {
    if (auto* e = gm.world.get<ui_element>(element)) e->state = std::string(request);
}

void ui_room_setup_common(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    d->btn_ig_pause = make(gm, "btn_ig_pause", gm.cam.x + 25, 160 + 25);
    double y = 160 + gm.glob.screen_height + 158;
    double c = gm.cam.x + gm.glob.screen_width / 2.0;
    d->btn_p_back = make(gm, "btn_p_back", c - 82, y);
    d->btn_p_resume = make(gm, "btn_p_resume", c, y);
    d->btn_p_gamecenter = make(gm, "btn_p_gamecenter", c + 82, y);
    d->btn_go_back = make(gm, "btn_go_back", c - 82, y);
    d->btn_go_restart = make(gm, "btn_go_restart", c, y);
    d->btn_go_challenge = make(gm, "btn_go_challenge", c + 82, y);
}

void ui_room_setup_title(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    double c = centre(gm);
    double top = gm.cam.y;
    double row = top + gm.glob.screen_height + 158;
    d->menu_logo = make(gm, "logo", c, top - 100);
    d->btn_play = make(gm, "btn_play", c, top + gm.glob.screen_height + 100);
    d->btn_gamecenter = make(gm, "btn_gamecenter", c - 60, row);
    d->btn_lanternworks = make(gm, "btn_lanternworks", c, row);
    d->btn_shop = make(gm, "btn_shop", c + 60, row);
    d->btn_shop_left = make(gm, "btn_shop_left", c - 82, row);
    d->btn_shop_middle = make(gm, "btn_shop_middle", c, row);
    d->btn_shop_right = make(gm, "btn_shop_right", c + 82, row);
    ui_show_title(gm);
}

static void request_title(game& gm, std::string_view request) {
    round_state* d = gm.round();
    if (!d) return;
    for (instance_ref r :
         {d->menu_logo, d->btn_play, d->btn_gamecenter, d->btn_lanternworks, d->btn_shop})
        ui_request(gm, r, request);
}

void ui_hide_title(game& gm) {
    request_title(gm, "hide");
}
void ui_show_title(game& gm) {
    request_title(gm, "show");
}

void ui_open_pause(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    d->pause_menu = make(gm, "menu_pause", centre(gm), gm.cam.y);
    for (instance_ref r : {d->pause_menu, d->btn_p_back, d->btn_p_resume, d->btn_p_gamecenter})
        ui_request(gm, r, "show");
}

void ui_close_pause(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    for (instance_ref r : {d->pause_menu, d->btn_p_back, d->btn_p_resume, d->btn_p_gamecenter})
        ui_request(gm, r, "hide");
}

void ui_open_game_over(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    d->game_over_menu = make(gm, "menu_game_over", centre(gm), gm.cam.y);
    for (instance_ref r :
         {d->game_over_menu, d->btn_go_back, d->btn_go_restart, d->btn_go_challenge})
        ui_request(gm, r, "show");
}

void ui_open_shop(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    d->shop_menu = make(gm, "menu_shop", centre(gm), gm.cam.y);
    for (instance_ref r : {d->shop_menu, d->btn_shop_left, d->btn_shop_middle, d->btn_shop_right})
        ui_request(gm, r, "show");
}

void ui_close_shop(game& gm) {
    round_state* d = gm.round();
    if (!d) return;
    for (instance_ref r : {d->shop_menu, d->btn_shop_left, d->btn_shop_middle, d->btn_shop_right})
        ui_request(gm, r, "hide");
}

void ui_show_achievements(game& gm) {
    if (!gm.games.available()) return;
    gm.games.show_achievements();
    // The local service's screen is ours to draw. It holds the input while open, so no second
    // press can reach a button to open another.
    if (!gm.world.first<achievements_screen>())
        gm.world.create<achievements_screen>(centre(gm), gm.cam.y);
}

} // namespace rf
