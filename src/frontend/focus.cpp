// Focus-loss pause: posted as an outside event, applied by the next tick's input.
#include "frontend/focus.hpp"

#include "director/focus_pause.hpp"
#include "world/game.hpp"

namespace rf {

bool request_focus_pause(game& gm) {
    // Posted only when it would pause: a focus lost on the title is nothing to the game. The
    // tick asks again as it applies it.
    const bool takes = focus_pause_takes(gm);
    if (takes) gm.post_outside(outside::focus_lost);
    return takes;
}

} // namespace rf
