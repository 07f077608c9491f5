// The bot that plays the round, as the director finds it.
#pragma once

#include "player/player.hpp"
#include "world/game.hpp"

namespace rf {

// The bot that plays the round: the roof bot, placed before the street bot of the title screen.
inline player* round_bot(game& gm) {
    return gm.world.first<player>();
}

} // namespace rf
