// What the pause and game-over panels share: the best and the current score and time.
#pragma once

#include "ui/menu_parent.hpp"

namespace rf {

class menu_records : public menu_parent {
  public:
    void on_create() override;
    void fields(field_visitor& v) override;

    double menu_text_y_offset = 35;
    double menu_text_y = 0;
    double score_best = 0; // read from the save file when the panel is created
    double time_best = 0;

    // The value lines as drawn: "15,080 / 83.47".
    static std::string record_line(double score, double seconds);

  protected:
    void panel_step() override;
    void draw_contents(canvas& c) override;
};

} // namespace rf
