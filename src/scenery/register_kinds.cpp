// Registers the kinds of this subsystem with the game, base kinds first.
#include "director/game.hpp"

namespace rf {

void register_scenery_kinds(game& /*g*/) {}

} // namespace rf
