// The two-layer night sky behind the skyline.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class back_sky : public instance {
  public:
    static constexpr const char* kind_name_v = "back_sky";
    void on_create() override;
    void on_draw(canvas& c) override;
};

} // namespace rf
