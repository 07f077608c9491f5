// Every kind of the game, registered in one place; each subsystem lists its own kinds.
#pragma once

namespace rf {

class game;

// Registers every subsystem's kinds, director first: a base kind goes in before every kind
// derived from it (a kind names its base when it is added). Then the pairs of kinds whose
// overlaps are handled each tick. Called once, before game::load.
void register_all_kinds(game& g);

} // namespace rf
