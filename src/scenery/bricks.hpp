// A patch of bare bricks on the facade.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class bricks : public instance {
  public:
    static constexpr const char* kind_name_v = "bricks";
    void on_create() override;
};

} // namespace rf
