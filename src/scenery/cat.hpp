// The cat on a window ledge: tinted body, bright eyes, still in a paused game.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class cat : public instance {
  public:
    static constexpr const char* kind_name_v = "cat";
    static constexpr bool held_in_pause = true;
    void on_create() override;
    void on_draw(canvas& c) override;
};

} // namespace rf
