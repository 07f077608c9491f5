// The rhino: a bulkier green body with a horned face drawn over the head.
#pragma once

#include "baddies/baddie_template_1.hpp"

namespace rf {

class baddie_rhino : public baddie_template_1 {
  public:
    static constexpr const char* kind_name_v = "baddie_rhino";

    void fields(field_visitor& v) override;

    rig_part bot_part_face; // the face carries the eyes and mouth, so those slots hold a blank
    double bot_part_face_y = 0;

  protected:
    const kill_record* record() const override;
    void dress(game& gm) override;
    void place_extras() override;
    void draw_after_rig(canvas& c) override;
};

} // namespace rf
