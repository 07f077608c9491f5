// The special pickup: freeze, repair, aim assist or nuke.
#pragma once

#include "pickups/pickup.hpp"

namespace rf {

class special : public pickup {
  public:
    static constexpr const char* kind_name_v = "special";
    static constexpr double laser_seconds = 10;
    static constexpr double nuke_scale = 7;

    void on_create() override;

  protected:
    std::string collect(game& gm, weapon& w) override;
    void choose_sprite(game& gm) override;
};

} // namespace rf
