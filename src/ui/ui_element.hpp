// The show/hide protocol shared by the title logo, the buttons and the panels.
#pragma once

#include "platform/instance.hpp"

#include <string>

namespace rf {

class game;

// An element rests where it was created ("fresh") until the director writes "show" or "hide"
// into its state; it then slides itself between its hidden and shown y.
class ui_element : public instance {
  public:
    void fields(field_visitor& v) override;

    std::string state = "fresh"; // "fresh", "show", "visible", "hide", "hidden"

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

    std::string taken_; // the latest request taken up; empty before the first
};

} // namespace rf
