// Registers the kinds of this subsystem with the game, base kinds first.
#include "services/register_kinds.hpp"

#include "world/game.hpp"

namespace rf {

void register_services_kinds(game& /*g*/) {}

} // namespace rf
