// Registers the kinds of this subsystem with the game, base kinds first.
#include "pickups/register_kinds.hpp"

#include "pickups/hurt.hpp"
#include "pickups/item.hpp"
#include "pickups/points.hpp"
#include "pickups/special.hpp"
#include "world/game.hpp"
#include "world/score.hpp"

namespace rf {

void register_pickups_kinds(game& g) {
    g.kinds.add<score>("score");
    g.kinds.add<hurt>("hurt");
    g.kinds.add_abstract("pickup");
    g.kinds.add<points>("points", "pickup");
    g.kinds.add<item>("item", "pickup");
    g.kinds.add<special>("special", "pickup");
}

} // namespace rf
