// Dr. Drop Bass, a character still to come: only seen in the shop's preview, as a silhouette.
#pragma once

#include "player/player.hpp"

namespace rf {

class bot_drop_bass : public player {
  public:
    static constexpr const char* kind_name_v = "bot_drop_bass";

    void on_draw(canvas& c) override;
};

} // namespace rf
