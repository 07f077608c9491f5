// Registers the director's kinds, base kinds first.
#pragma once

namespace rf {

class game;

void register_director_kinds(game& g);

} // namespace rf
