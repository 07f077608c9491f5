// A facade window: frame, four panes picked at random, and an animated decal behind the glass.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class window : public instance {
  public:
    static constexpr const char* kind_name_v = "window";
    static constexpr double decal_seconds = 0.15;
    static constexpr bool held_in_pause = true;

    void on_create() override;
    void on_step() override;
    void on_draw(canvas& c) override;
    void fields(field_visitor& v) override;

    int window_pane_top_l = 0, window_pane_top_r = 0;
    int window_pane_bot_l = 0, window_pane_bot_r = 0;
    int window_decal_index = 0;
    double decal_countdown = 0; // ticks until the decal's next frame; held while paused
    int set = 0; // the room marks a few windows with set=1: all their panes show frame 0

  private:
    void apply_set();
    // The pictures drawn every frame, found once.
    const sprite* decal_ = nullptr;
    const sprite* pane_top_ = nullptr;
    const sprite* pane_bot_ = nullptr;
};

} // namespace rf
