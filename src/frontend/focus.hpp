// What the window does when it loses focus: pause a round in play as the pause button would.
#pragma once

namespace rf {

class game;

// Posts the focus lost (engine::post_outside) when it would pause: the next tick presses the
// in-game pause button's action when that button would take a press and a round is in play (not the
// title, the intro, the tutorial, after the bot's death, or already paused). Returns whether it
// would now.
bool request_focus_pause(game& gm);

} // namespace rf
