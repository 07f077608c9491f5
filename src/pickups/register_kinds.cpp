// Registers the kinds of this subsystem with the game, base kinds first.
#include "director/game.hpp"
#include "pickups/hurt.hpp"
#include "pickups/score.hpp"

namespace rf {

void register_pickups_kinds(game& g) {
    g.kinds.add<score>("score");
    g.kinds.add<hurt>("hurt");
}

} // namespace rf
