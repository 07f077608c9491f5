// The game's assets as the build embedded them, in the form the engine takes them.
#pragma once

#include "platform/embedded_assets.hpp"

namespace rf {

// The text files of assets/ (the rooms, the sound descriptions), and the sprites, fonts and
// sounds baked from assets/ at build time.
const embedded_assets& game_assets();

} // namespace rf
