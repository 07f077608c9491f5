// Registers the director's kinds.
#include "director/register_kinds.hpp"

#include "director/control_audio.hpp"
#include "director/control_game.hpp"
#include "director/door.hpp"
#include "director/exclamation_mark.hpp"
#include "director/ui_gesture.hpp"
#include "world/game.hpp"

namespace rf {

// Each name must equal the string used to create the kind, as game::start does with
// "control_game"; ui_gesture is left out because it only serves as base for the two hands.
void register_director_kinds(game& g) {
    g.kinds.add<control_game>("control_game");
    g.kinds.add<control_audio>("control_audio");
    g.kinds.add<door>("door");
    g.kinds.add<exclamation_mark>("exclamation_mark");
    g.kinds.add<ui_gesture_tap>("ui_gesture_tap");
    g.kinds.add<ui_gesture_slide>("ui_gesture_slide");
}

} // namespace rf
