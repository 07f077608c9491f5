// Registers the player's kinds, base kinds first.
#pragma once

namespace rf {

class game;

void register_player_kinds(game& g);

} // namespace rf
