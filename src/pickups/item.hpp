// The item pickup: a coin, a speed boot or a reload upgrade.
#pragma once

#include "pickups/pickup.hpp"

namespace rf {

class item : public pickup {
  public:
    static constexpr const char* kind_name_v = "item";
    // The player's speed and reload stop being offered at these values.
    static constexpr double spd_limit = 5;
    static constexpr double reload_limit = 5;
    static constexpr double hey_ya_multiplier = 100;

    void on_create() override;

  protected:
    std::string collect(game& gm, weapon& w) override;
    void choose_sprite(game& gm) override;

  private:
    void show_coin(game& gm);
};

} // namespace rf
