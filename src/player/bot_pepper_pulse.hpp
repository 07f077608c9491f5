// Pepper Pulse: orange all over; a quick fixed throw.
#pragma once

#include "player/bot_template_1.hpp"

namespace rf {

class bot_pepper_pulse : public bot_template_1 {
  public:
    static constexpr const char* kind_name_v = "bot_pepper_pulse";

    void on_create() override;
    void on_timer(int n) override;
};

} // namespace rf
