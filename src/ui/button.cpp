// The button base.
#include "ui/button.hpp"

#include "platform/num.hpp"
#include "services/analytics.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

#include <cmath>

namespace rf {

// Carries a button from pointer press to action. A press inside the box sets pressed and slides
// the button to its hover height; a release still inside raises btn_action, and the next
// button_step clears that flag and calls the derived action(). Derived classes call this on_create
// first and then replace the defaults they need to. The button starts hidden in the fresh state,
// and requests posted to its state are taken at the start of a step.
void button::on_create() {
    game& gm = game_of(*this);
    depth = draw_depth;
    set_look("btn_body", "btn_cap_left", "btn_cap_right");
    tint = white;
    alpha = 1;
    frame = 0;
    frame_speed = 0;
    set_icon("icon_arrow", white);
    icon_scale_y = 1;
    xx = x;
    yy = y;
    pressed = 0;
    btn_name = "template";
    btn_disable = 0;
    btn_action = 0;
    btn_y_hover_speed = ease_ticks() / 2;
    btn_y_hover_offset = 3;
    btn_y_hide = y;
    set_shown_y(gm.cam.y + gm.cam.h - 32);
    offset = 6;
    offset_hover = offset + btn_y_hover_offset;
    state.enter(ui_state::fresh);
    visible = 0;
}

// Moves both heights together, so a shown height of 200 gives a hover height of 203 with the
// default offset. btn_y_hover_offset must be set before the call, as on_create does.
void button::set_shown_y(double shown) {
    btn_y_show = shown;
    btn_y_hover = btn_y_show + btn_y_hover_offset;
}

void button::rest_on_panel_row() {
    game& gm = game_of(*this);
    const round_state* d = gm.round();
    // Measured from play_camera_top, not the camera's present y, so the row is the same wherever
    // the camera stands. Without a round the ad offset counts as 0.
    set_shown_y(play_camera_top + gm.cam.h - 32 - (d ? d->ad_button_offset : 0));
}

void button::set_look(std::string_view body, std::string_view cap_left,
                      std::string_view cap_right) {
    const sprite_library& lib = game_of(*this).sprites;
    set_sprite(lib.get(body));
    btn_sprite_left = lib.get(cap_left);
    btn_sprite_right = lib.get(cap_right);
}

void button::set_icon(std::string_view icon, color c, double scale_x) {
    icon_sprite = game_of(*this).sprites.get(icon);
    icon_color = c;
    icon_scale_x = scale_x;
}

void button::on_step() {
    // Derived classes override button_step rather than this, which keeps requests ahead of their
    // own work.
    take_request();
    button_step();
}

void button::button_step() {
    if (btn_action == 1) {
        // Cleared before the call, so one release runs action() once.
        btn_action = 0;
        action();
    }
}

bool button::in_box(double px, double py, double margin) const {
    // The origin stands in for half the size, so the body sprite needs a centred origin: one at
    // 20, 10 with a margin of 6 reaches 26 sideways and 16 up and down. Scale is not counted, and
    // without a sprite only the margin is left.
    const sprite* body = get_sprite();
    double half_w = (body ? body->origin_x : 0) + margin;
    double half_h = (body ? body->origin_y : 0) + margin;
    return num::le(x - half_w, px) && num::le(px, x + half_w) && num::le(y - half_h, py) &&
           num::le(py, y + half_h);
}

void button::on_pointer_press(double px, double py) {
    if (btn_disable != 0 || !in_box(px, py, offset)) return;
    pressed = 1;
    // Through the protocol's slide, so that its end keeps the visibility of the latest request.
    slide(y, btn_y_hover, btn_y_hover_speed);
}

void button::on_pointer_release(double px, double py) {
    if (pressed != 1 || !visible) return;
    pressed = 0;
    // The margin grows from 6 to 9 because the button has slid 3 down by now: a finger resting on
    // the top edge of the press box is still inside.
    if (btn_disable == 0 && in_box(px, py, offset_hover)) {
        game& gm = game_of(*this);
        btn_action = 1;
        rf_analytics_event(gm, "UI", "Button Press", btn_name, 1);
        gm.sound.play("button", 65, false, gm.glob.audio_sound_effects_volume);
    }
    // Outside the test above, so a press dragged off the button, or disabled meanwhile, also
    // returns to rest.
    slide(btn_y_hover, btn_y_show, btn_y_hover_speed);
}

void button::on_draw(canvas& c) {
    if (!visible) return;
    const sprite* body = get_sprite();
    // The caps sit on the body's edges: a body 40 wide at x 100 puts them at 80 and 120.
    double w = (body ? body->width : 0) * xscale;
    c.sprite(btn_sprite_left, frame, std::round(x - w / 2), y, xscale, yscale, angle, tint, alpha);
    c.sprite(body, frame, std::round(x), y, xscale, yscale, angle, tint, alpha);
    c.sprite(btn_sprite_right, frame, std::round(x + w / 2), y, xscale, yscale, angle, tint, alpha);
    c.sprite(icon_sprite, 0, x, y - 3, icon_scale_x, icon_scale_y, angle, icon_color, alpha);
    c.draw_color = black;
}

void button::fields(field_visitor& v) {
    ui_element::fields(v);
    // Sprites are given by name, or as an empty string when there is none.
    v.read_only("btn_sprite_left", btn_sprite_left ? btn_sprite_left->name : std::string());
    v.read_only("btn_sprite_right", btn_sprite_right ? btn_sprite_right->name : std::string());
    v.read_only("icon_sprite", icon_sprite ? icon_sprite->name : std::string());
    v.field("icon_color", icon_color);
    v.field("icon_scale_x", icon_scale_x);
    v.field("icon_scale_y", icon_scale_y);
    v.field("xx", xx);
    v.field("yy", yy);
    v.field("pressed", pressed);
    v.field("btn_name", btn_name);
    v.field("btn_disable", btn_disable);
    v.field("btn_action", btn_action);
    v.field("btn_y_hover_speed", btn_y_hover_speed);
    v.field("btn_y_hover_offset", btn_y_hover_offset);
    v.field("btn_y_show", btn_y_show);
    v.field("btn_y_hide", btn_y_hide);
    v.field("btn_y_hover", btn_y_hover);
    v.field("offset", offset);
    v.field("offset_hover", offset_hover);
}

} // namespace rf
