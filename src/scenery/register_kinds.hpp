// Registers the fence and the scenery kinds, base kinds first.
#pragma once

namespace rf {

class game;

void register_scenery_kinds(game& g);

} // namespace rf
