// The zombie: pale grey, torn chest plate and a bloodied mouth; 300 kills earn an achievement.
#pragma once

#include "baddies/baddie_template_1.hpp"

namespace rf {

class baddie_zombie : public baddie_template_1 {
  public:
    static constexpr const char* kind_name_v = "baddie_zombie";

    static constexpr double achievement_kills = 300;

    void fields(field_visitor& v) override;

    rig_part bot_part_mouth_blood;

  protected:
    const kill_record* record() const override;
    void on_kill_counted(game& gm, double total) override;
    void dress(game& gm) override;
    void draw_after_rig(canvas& c) override;
};

} // namespace rf
