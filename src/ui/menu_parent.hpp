// The panel base: a three-piece frame with a title that drops from the top of the screen.
#pragma once

#include "ui/ui_element.hpp"

#include <string>

namespace rf {

class canvas;

class menu_parent : public ui_element {
  public:
    static constexpr const char* kind_name_v = "menu_parent";
    static constexpr double draw_depth = -5000;

    void on_create() override; // a derived kind sets menu_height first
    void on_step() override;
    void on_draw(canvas& c) override;
    void on_outside_view() override;
    box collision_box() const override;
    void fields(field_visitor& v) override;

    double menu_height = 0; // the panel's y is its bottom edge
    const sprite* menu_top = nullptr;
    const sprite* menu_mid = nullptr;
    const sprite* menu_bot = nullptr;
    double menu_width = 0;
    double menu_top_offset = 32; // top edge to the title's centre line
    double menu_top_border = 10;
    double menu_bot_border = 10;
    double menu_mid_x1 = 0, menu_mid_x2 = 0, menu_mid_y1 = 0, menu_mid_y2 = 0;
    double menu_title_y = 0;
    std::string menu_title = "n/a";
    double tween_y_hide = 0; // bottom edge on the camera's top edge: above the screen
    double tween_y_show = 0;

  protected:
    double hidden_y() const override { return tween_y_hide; }
    double shown_y() const override { return tween_y_show; }
    bool follows_requests() const override { return false; }

    // The derived kind's own work after the base step, and its texts over the frame.
    virtual void panel_step() {}
    virtual void draw_contents(canvas& /*c*/) {}

  private:
    void update_geometry();
};

} // namespace rf
