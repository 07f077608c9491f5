// The panel base.
#include "ui/menu_parent.hpp"

#include "ui/text_helpers.hpp"
#include "world/game.hpp"

#include <cmath>

namespace rf {

void menu_parent::on_create() {
    game& gm = game_of(*this);
    depth = draw_depth;
    menu_top = gm.sprites.get("menu_top");
    menu_mid = gm.sprites.get("menu_mid");
    menu_bot = gm.sprites.get("menu_bot");
    // The middle piece stands for the panel in the out-of-view test (see collision_box).
    set_sprite(menu_mid);
    frame_speed = 0;
    menu_width = menu_mid->width;
    menu_top_offset = 32;
    menu_top_border = 10;
    menu_bot_border = 10;
    menu_title = "n/a";
    tween_y_hide = gm.cam.y;
    tween_y_show = gm.cam.y + menu_height;
    state.enter(ui_state::fresh);
    update_geometry();
}

void menu_parent::update_geometry() {
    menu_mid_x1 = x - menu_width / 2;
    menu_mid_x2 = x + menu_width / 2;
    menu_mid_y1 = y - (menu_height - menu_top_offset - menu_top_border);
    menu_mid_y2 = y - menu_bot_border;
    menu_title_y = std::round(y - menu_height + menu_top_offset);
}

void menu_parent::on_step() {
    update_geometry();
    take_request();
    panel_step();
}

// The drawn rows run from y - menu_height to y - 1, so a panel resting at its hidden position,
// bottom edge on the camera's top edge, is wholly out of view and a hidden panel ends there.
box menu_parent::collision_box() const {
    return {x - menu_width / 2, y - menu_height, x + menu_width / 2, y - 1};
}

void menu_parent::on_outside_view() {
    if (state.is(ui_state::hidden)) game_of(*this).world.destroy(*this);
}

void menu_parent::on_draw(canvas& c) {
    c.draw_color = white;
    c.h = halign::center;
    c.v = valign::middle;
    c.sprite(menu_top, 0, x, y - menu_height, 1, 1, 0, white, alpha);
    c.sprite_quad(menu_mid, 0, {menu_mid_x1, menu_mid_y1}, {menu_mid_x2, menu_mid_y1},
                  {menu_mid_x2, menu_mid_y2}, {menu_mid_x1, menu_mid_y2}, white, alpha);
    c.sprite(menu_bot, 0, x, y, 1, 1, 0, white, alpha);
    c.set_font("ui_large");
    draw_text_outline_simple(c, x, menu_title_y, menu_title, black);
    draw_contents(c);
}

void menu_parent::fields(field_visitor& v) {
    ui_element::fields(v);
    v.field("menu_height", menu_height);
    v.field("menu_width", menu_width);
    v.field("menu_top_offset", menu_top_offset);
    v.field("menu_top_border", menu_top_border);
    v.field("menu_bot_border", menu_bot_border);
    v.field("menu_mid_x1", menu_mid_x1);
    v.field("menu_mid_x2", menu_mid_x2);
    v.field("menu_mid_y1", menu_mid_y1);
    v.field("menu_mid_y2", menu_mid_y2);
    v.field("menu_title_y", menu_title_y);
    v.field("menu_title", menu_title);
    v.field("tween_y_hide", tween_y_hide);
    v.field("tween_y_show", tween_y_show);
}

} // namespace rf
