// Registers the director's kinds.
#include "director/control_game.hpp"
#include "director/game.hpp"

namespace rf {

void register_director_kinds(game& g) { g.kinds.add<control_game>("control_game"); }

} // namespace rf
