// The points pickup: food and gadgets worth points, multiplied at collection.
#pragma once

#include "pickups/pickup.hpp"

namespace rf {

class points : public pickup {
  public:
    static constexpr const char* kind_name_v = "points";
    // Saved pizzas that complete the pizza achievement.
    static constexpr double pizzas_for_achievement = 24;

    void on_create() override;
    void fields(field_visitor& v) override;

    double points_value = 0; // the current item's worth (the game's field `points`)

  protected:
    std::string collect(game& gm, weapon& w) override;
    void choose_sprite(game& gm) override;
};

} // namespace rf
