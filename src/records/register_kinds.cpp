// Registers the kinds of this subsystem with the game, base kinds first.
#include "records/register_kinds.hpp"

#include "world/game.hpp"

namespace rf {

void register_records_kinds(game& /*g*/) {}

} // namespace rf
