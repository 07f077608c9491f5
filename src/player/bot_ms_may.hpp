// Ms May: yellow with a pink neck, chest and hair bow; a quick fixed throw.
#pragma once

#include "player/bot_template_1.hpp"

namespace rf {

class bot_ms_may : public bot_template_1 {
  public:
    static constexpr const char* kind_name_v = "bot_ms_may";

    void on_create() override;
    void on_timer(int n) override;
    void fields(field_visitor& v) override;

    color bot_color_secondary{255, 34, 167};

  protected:
    void add_extras(std::vector<rig_piece>& out) const override;
};

} // namespace rf
