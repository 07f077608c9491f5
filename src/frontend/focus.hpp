// What the window does when it loses focus: pause a round in play as the pause button would.
#pragma once

namespace rf {

class game;

// Presses the in-game pause button's action when that button would take a press and a round is
// in play (not the title, the intro, the tutorial, after the bot's death, or already paused).
// Returns whether the pause was asked for.
bool request_focus_pause(game& gm);

} // namespace rf
