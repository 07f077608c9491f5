// Registers the interface's kinds, base kinds first.
#pragma once

namespace rf {

class game;

void register_ui_kinds(game& g);

} // namespace rf
