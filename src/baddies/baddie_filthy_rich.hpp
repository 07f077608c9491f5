// The filthy rich: green, shifty eyes behind an eye patch, a weapon held out front.
#pragma once

#include "baddies/baddie_template_1.hpp"

namespace rf {

class baddie_filthy_rich : public baddie_template_1 {
  public:
    static constexpr const char* kind_name_v = "baddie_filthy_rich";

    void fields(field_visitor& v) override;

    rig_part bot_part_acc_weapon;
    rig_part bot_part_acc_eye_patch;

  protected:
    const kill_record* record() const override;
    void dress(game& gm) override;
    void draw_before_rig(canvas& c) override;
    void draw_after_rig(canvas& c) override;
};

} // namespace rf
