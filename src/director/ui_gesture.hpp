// The tutorial's two hint hands: a tap above the roof line, a slide below it.
#pragma once

#include "platform/instance.hpp"

namespace rf {

// What both hands share (not a kind of its own): a looping animation drawn over the tutorial's
// dimming like its texts, yet still under the black cover.
class ui_gesture : public instance {
  public:
    void on_draw(canvas& c) override;

  protected:
    void start(const char* sprite_name);
};

class ui_gesture_tap : public ui_gesture {
  public:
    static constexpr const char* kind_name_v = "ui_gesture_tap";
    void on_create() override { start("ui_gesture_tap"); }
};

class ui_gesture_slide : public ui_gesture {
  public:
    static constexpr const char* kind_name_v = "ui_gesture_slide";
    void on_create() override { start("ui_gesture_slide"); }
};

} // namespace rf
