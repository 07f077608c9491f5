// The title logo: slides down from above the screen on the title screen, with what the player
// needs to know about the save file beneath it.
#pragma once

#include "ui/ui_element.hpp"

namespace rf {

class logo : public ui_element {
  public:
    static constexpr const char* kind_name_v = "logo";

    void on_create() override;
    void on_step() override;
    void on_draw(canvas& c) override;
    void fields(field_visitor& v) override;

    double tween_y_hide = 0;
    double tween_y_show = 0;

  protected:
    double hidden_y() const override { return tween_y_hide; }
    double shown_y() const override { return tween_y_show; }
};

} // namespace rf
