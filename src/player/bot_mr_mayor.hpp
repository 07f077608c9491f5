// Mr Mayor, the default hero: red all over, his throw quickens with every reload upgrade.
#pragma once

#include "player/bot_template_1.hpp"

namespace rf {

class bot_mr_mayor : public bot_template_1 {
  public:
    static constexpr const char* kind_name_v = "bot_mr_mayor";

    void on_create() override;
    void on_timer(int n) override;
};

} // namespace rf
