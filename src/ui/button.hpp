// The button base: press and release, the sink and spring back, drawing, and the action hook.
#pragma once

#include "ui/ui_element.hpp"
#include "world/palette.hpp"

#include <string>
#include <string_view>

namespace rf {

class button : public ui_element {
  public:
    static constexpr const char* kind_name_v = "button";
    static constexpr double draw_depth = -5100; // over the panels, under the director's cover

    void on_create() override;
    void on_step() override;
    void on_draw(canvas& c) override;
    void on_pointer_press(double px, double py) override;
    void on_pointer_release(double px, double py) override;
    void fields(field_visitor& v) override;

    // Whether (px, py) lies within `margin` of the body around the button's current position.
    bool in_box(double px, double py, double margin) const;

    const sprite* btn_sprite_left = nullptr;
    const sprite* btn_sprite_right = nullptr;
    const sprite* icon_sprite = nullptr;
    color icon_color = white;
    double icon_scale_x = 1, icon_scale_y = 1;
    double xx = 0, yy = 0;
    int pressed = 0;
    std::string btn_name = "template";
    int btn_disable = 0;
    int btn_action = 0;
    double btn_y_hover_speed = 60;
    double btn_y_hover_offset = 3;
    double btn_y_show = 0;
    double btn_y_hide = 0;
    double btn_y_hover = 0;
    double offset = 6;
    double offset_hover = 9;

    static constexpr color green = button_green;
    static constexpr color blue = button_blue;

  protected:
    double hidden_y() const override { return btn_y_hide; }
    double shown_y() const override { return btn_y_show; }

    // Runs after the protocol in every step; by default performs the action once per release.
    virtual void button_step();
    virtual void action() {}

    void set_shown_y(double shown); // the pushed-down y follows
    // The pause and game-over panels' bottom row: 32 above the play screen's bottom edge, raised
    // clear of the advertising banner while advertisements are on.
    void rest_on_panel_row();
    void set_look(std::string_view body, std::string_view cap_left, std::string_view cap_right);
    void set_icon(std::string_view icon, color c, double scale_x = 1);
};

} // namespace rf
