// The help card. Room coordinates, not relative to the camera.
#include "ui/help.hpp"

#include "world/game.hpp"

namespace rf {

void help::on_draw(canvas& c) {
    game& gm = game_of(*this);
    // The card sets no font of its own; with none current it reads best in the label font.
    if (!c.current_font) c.set_font("ui");
    c.draw_color = white;
    c.h = halign::left;
    c.v = valign::top;
    auto icon = [&](const char* name, double px, double py) {
        c.sprite(gm.sprites.get(name), 0, px, py);
    };
    c.text(121, yy - 35, "HELP");
    icon("boot", xx + 15, yy);
    c.text(xx + 40, yy, "increases your speed");
    icon("reload", xx + 15, yy + 45);
    c.text(xx + 40, yy + 40, "reduces reload time");
    icon("laser", xx + 15, yy + 80);
    c.text(xx + 40, yy + 80, "helps you aim");
    icon("freeze", xx + 15, yy + 120);
    c.text(xx + 40, yy + 120, "freezes all zombies");
    // The repair line has no icon of its own on the card.
    c.text(xx + 40, yy + 160, "fixes the barricade");
    icon("nuke", xx + 15, yy + 200);
    c.text(xx + 40, yy + 200, "GOES BOOM!");
    c.h = halign::center;
    c.v = valign::middle;
}

void help::fields(field_visitor& v) {
    instance::fields(v);
    v.field("xx", xx);
    v.field("yy", yy);
}

} // namespace rf
