// The title logo.
#include "ui/logo.hpp"

#include "director/game.hpp"
#include "ui/menu_parent.hpp"

namespace rf {

void logo::on_create() {
    game& gm = game_of(*this);
    depth = menu_parent::draw_depth;
    set_sprite(gm.sprites.get("logo"));
    frame_speed = 0;
    tween_y_hide = y;
    tween_y_show = gm.cam.y + 40;
    state = "fresh";
    visible = 0;
}

void logo::fields(field_visitor& v) {
    ui_element::fields(v);
    v.field("tween_y_hide", tween_y_hide);
    v.field("tween_y_show", tween_y_show);
}

} // namespace rf
