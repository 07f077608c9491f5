// The jason bot: a masked head, a blade held out front and a glowing face.
#pragma once

#include "baddies/baddie_template_1.hpp"

namespace rf {

class baddie_jason_bot : public baddie_template_1 {
  public:
    static constexpr const char* kind_name_v = "baddie_jason_bot";

    static constexpr rf::color glow{144, 255, 64};

    void fields(field_visitor& v) override;

    rig_part bot_part_acc_weapon;
    rig_part bot_part_face; // the face carries the eyes and mouth, so those slots hold a blank

  protected:
    const kill_record* record() const override;
    void dress(game& gm) override;
    void draw_before_rig(canvas& c) override;
    void draw_after_rig(canvas& c) override;
};

} // namespace rf
