// Zombie: pale blue-grey with a torn chest plate and a bloody mouth; throws like Mr Mayor.
#pragma once

#include "player/bot_template_1.hpp"

namespace rf {

class bot_zombie : public bot_template_1 {
  public:
    static constexpr const char* kind_name_v = "bot_zombie";

    void on_create() override;
    void on_timer(int n) override;

  protected:
    void add_extras(std::vector<rig_piece>& out) const override;
};

} // namespace rf
