// The base kind of thrown weapons: baddies and pickups react to any weapon they touch.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class weapon : public instance {
  public:
    static constexpr const char* kind_name_v = "weapon";

    void on_create() override;
    void fields(field_visitor& v) override;

    int destroy = 0; // set by whatever the weapon touched; it explodes in its next step
};

} // namespace rf
