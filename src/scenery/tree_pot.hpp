// A potted tree on the sidewalk.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class tree_pot : public instance {
  public:
    static constexpr const char* kind_name_v = "tree_pot";
    void on_create() override;
};

} // namespace rf
