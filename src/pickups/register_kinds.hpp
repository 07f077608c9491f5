// Registers the pickups' kinds, base kinds first.
#pragma once

namespace rf {

class game;

void register_pickups_kinds(game& g);

} // namespace rf
