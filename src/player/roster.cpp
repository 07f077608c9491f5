// Browsing the roster and the change of the bot's kind.
#include "player/roster.hpp"

#include "player/player.hpp"
#include "records/characters.hpp"
#include "world/game.hpp"

#include <vector>

namespace rf {

void rf_character_change(game& gm, std::string_view direction) {
    globals& g = gm.glob;
    if (direction == "right")
        g.characters_current =
            g.characters_current == g.characters_count - 1 ? 0 : g.characters_current + 1;
    else
        g.characters_current =
            g.characters_current == 0 ? g.characters_count - 1 : g.characters_current - 1;
    rf_character_update_globals(gm);
    rf_character_update(gm);
}

void rf_character_update(game& gm) {
    // Collected first: a change of kind replaces the instance in the room's list.
    std::vector<ref<player>> bots;
    gm.world.each<player>([&](player& p) { bots.emplace_back(p); });
    for (ref<player> r : bots)
        if (player* p = gm.world.get(r)) gm.world.change_kind(*p, gm.glob.bot_object);
}

} // namespace rf
