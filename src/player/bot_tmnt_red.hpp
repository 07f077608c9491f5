// TMNT Red: green with a plastron, a shell, a belt and a red mask band; a quick fixed throw.
#pragma once

#include "player/bot_template_1.hpp"

namespace rf {

class bot_tmnt_red : public bot_template_1 {
  public:
    static constexpr const char* kind_name_v = "bot_tmnt_red";

    void on_create() override;
    void on_timer(int n) override;

  protected:
    void add_extras(std::vector<rig_piece>& out) const override;
};

} // namespace rf
