// The show/hide protocol shared by the title logo, the buttons and the panels.
#pragma once

#include "platform/instance.hpp"
#include "world/states.hpp"

namespace rf {

class game;

// An element rests where it was created ("fresh") until the director posts "show" or "hide" to
// its state (ui_post); it then slides itself between its hidden and shown y.
class ui_element : public instance {
  public:
    void fields(field_visitor& v) override;

    element_state state{ui_state::fresh};

  protected:
    virtual double hidden_y() const = 0;
    virtual double shown_y() const = 0;
    // The logo and the buttons appear on "show" and vanish when a hide slide ends; panels are
    // always drawn and leave by destroying themselves instead.
    virtual bool follows_requests() const { return true; }

    // Takes up a pending "show" or "hide" request.
    void take_request();
    // Slides y from `from` to `to`; when it ends the visibility follows the latest request.
    void slide(double from, double to, double ticks);
    // The length of every show and hide slide, from the director.
    double ease_ticks() const;

    ui_request taken_ = ui_request::none; // the latest request taken up
};

} // namespace rf
