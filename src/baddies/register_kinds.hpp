// Registers the baddies' kinds, base kinds first.
#pragma once

namespace rf {

class game;

void register_baddies_kinds(game& g);

} // namespace rf
