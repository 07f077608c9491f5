// The pause a lost focus asks for: what the tick does with outside::focus_lost.
#pragma once

namespace rf {

class game;

// Whether the in-game pause button would take a press now, with a round in play (not the title,
// the intro, the tutorial, after the bot's death, or already paused).
bool focus_pause_takes(game& gm);
// Presses that button's action when it would take it. Only the tick's input calls this, so that a
// replay holds the focus lost as an input of its own.
void rf_focus_pause(game& gm);

} // namespace rf
