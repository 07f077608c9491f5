// Bacon Bot: white all over with a bacon face; throws like Mr Mayor.
#pragma once

#include "player/bot_template_1.hpp"

namespace rf {

class bot_bacon : public bot_template_1 {
  public:
    static constexpr const char* kind_name_v = "bot_bacon";

    void on_create() override;
    void on_timer(int n) override;
};

} // namespace rf
