// Registers the kinds of this subsystem with the game, base kinds first.
#include "player/register_kinds.hpp"

#include "player/aim_assist.hpp"
#include "player/bot_bacon.hpp"
#include "player/bot_drop_bass.hpp"
#include "player/bot_mr_mayor.hpp"
#include "player/bot_ms_may.hpp"
#include "player/bot_pepper_pulse.hpp"
#include "player/bot_template_1.hpp"
#include "player/bot_tmnt_red.hpp"
#include "player/bot_zombie.hpp"
#include "player/player.hpp"
#include "player/weapon.hpp"
#include "player/weapon_bag.hpp"
#include "world/game.hpp"

namespace rf {

// Adds the player, weapon and aim-assist kinds to the game's kind registry, pairing each C++ class
// with a text name and, where it has one, its parent's name. Each parent is added before the kinds
// that name it, so bot_template_1 comes after player and before the six characters built on it,
// while bot_drop_bass hangs directly from player.
void register_player_kinds(game& g) {
    g.kinds.add<player>("player");
    g.kinds.add<bot_template_1>("bot_template_1", "player");
    g.kinds.add<bot_mr_mayor>("bot_mr_mayor", "bot_template_1");
    g.kinds.add<bot_bacon>("bot_bacon", "bot_template_1");
    g.kinds.add<bot_zombie>("bot_zombie", "bot_template_1");
    g.kinds.add<bot_tmnt_red>("bot_tmnt_red", "bot_template_1");
    g.kinds.add<bot_ms_may>("bot_ms_may", "bot_template_1");
    g.kinds.add<bot_pepper_pulse>("bot_pepper_pulse", "bot_template_1");
    g.kinds.add<bot_drop_bass>("bot_drop_bass", "player");
    g.kinds.add<weapon>("weapon");
    g.kinds.add<weapon_bag>("weapon_bag", "weapon");
    g.kinds.add<aim_assist>("aim_assist");
}

} // namespace rf
