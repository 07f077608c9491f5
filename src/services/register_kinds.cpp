// Registers the kinds of this subsystem with the game, base kinds first.
#include "director/game.hpp"

namespace rf {

void register_services_kinds(game& /*g*/) {}

} // namespace rf
