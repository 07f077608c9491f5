// The random kind: a green rig with a second, unmirrored rig in a random colour drawn over it.
#pragma once

#include "baddies/baddie_template_1.hpp"

namespace rf {

class baddie_random : public baddie_template_1 {
  public:
    static constexpr const char* kind_name_v = "baddie_random";

    void fields(field_visitor& v) override;

    rf::color bot_random_color;   // the second rig's own tint
    double bot_random_head_y = 0; // the second rig's head line, not rounded

  protected:
    void dress(game& gm) override;
    void place_extras() override;
    void draw_after_rig(canvas& c) override;
};

} // namespace rf
