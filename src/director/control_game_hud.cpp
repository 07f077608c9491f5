// The director's HUD: the score and multiplier, the tutorial card and the black cover drawn.
#include "director/control_game.hpp"

#include "director/round_bot.hpp"
#include "platform/num.hpp"
#include "player/player.hpp"
#include "ui/text_helpers.hpp"
#include "world/game.hpp"
#include "world/palette.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace rf {

namespace {

// The HUD's black text gets a pale rim so that it reads against the night sky.
void hud_text(canvas& c, double x, double y, std::string_view text, double alpha) {
    c.draw_color = hud_rim;
    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, 1}, {0, -1}})
        c.text(x + dx, y + dy, text, 1, 1, alpha);
    c.draw_color = black;
    c.text(x, y, text, 1, 1, alpha);
}

} // namespace

std::string rf_hud_score_text(double points) {
    if (points > 0) return vk_string_pad(points, "0", 9, 0);
    return "0000000000";
}

std::string rf_hud_multiplier_text(double multiplier) {
    return std::string("x").append(num::to_text(multiplier));
}

void control_game::on_draw(canvas& c) {
    game& gm = g();
    if (round_->isOnTitleScreen != 0) return;
    const camera& cam = gm.cam;
    double hud_y = cam.y + 26;
    double hud_alpha = std::clamp(round_->ui_opacity_in_game, 0.0, 1.0);
    c.set_font("ui");
    c.h = halign::center;
    c.v = valign::middle;
    c.draw_color = black;
    // A score of 0 is centred on the room, which during play is the screen's centre too.
    double score_x = round_->points > 0 ? rf_center_x() : gm.room_width() / 2;
    hud_text(c, score_x, hud_y, rf_hud_score_text(round_->points), hud_alpha);
    if (round_->multiplier > 0)
        hud_text(c, cam.right() - 50, hud_y, rf_hud_multiplier_text(round_->multiplier), hud_alpha);

    player* p = round_bot(gm);
    if (p && p->tutorial == 1) {
        c.rect(0, 0, gm.room_width(), gm.room_height(), black, 0.5);
        c.draw_color = game_green;
        c.text(rf_center_x(), cam.y + 50, "TAP TO USE WEAPON");
        c.text(rf_center_x() - 30, cam.y + 160 + (gm.glob.screen_height - 160) / 2.0,
               "SLIDE TO MOVE BOT");
        c.line(0, round_->building_y1, gm.room_width(), round_->building_y1, game_green);
    }
    if (round_->ui_fade != cover_fade::rest)
        c.rect(cam.x - 100, cam.y - 100, cam.right() + 100, cam.bottom() + 100, black,
               std::clamp(round_->ui_fade_alpha, 0.0, 1.0));
}

} // namespace rf
