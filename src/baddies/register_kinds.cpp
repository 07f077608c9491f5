// Registers the kinds of this subsystem with the game, base kinds first.
#include "baddies/register_kinds.hpp"

#include "baddies/baddie.hpp"
#include "baddies/baddie_bad_bot.hpp"
#include "baddies/baddie_filthy_rich.hpp"
#include "baddies/baddie_governor_dark_bot.hpp"
#include "baddies/baddie_jason_bot.hpp"
#include "baddies/baddie_random.hpp"
#include "baddies/baddie_rhino.hpp"
#include "baddies/baddie_template_1.hpp"
#include "baddies/baddie_zombie.hpp"
#include "baddies/bot_parts.hpp"
#include "world/game.hpp"

namespace rf {

// Enters the baddie kinds and their debris in the game's kind table, giving each derived kind the
// name of its parent. A parent is added before the kinds that name it: baddie, then
// baddie_template_1, then the kinds built on the rig. bot_parts has no parent here. The names are
// plain strings that rf_baddie_random also returns, so a rename must be made in both places.
void register_baddies_kinds(game& g) {
    g.kinds.add<baddie>("baddie");
    g.kinds.add<baddie_template_1>("baddie_template_1", "baddie");
    g.kinds.add<baddie_rhino>("baddie_rhino", "baddie_template_1");
    g.kinds.add<baddie_jason_bot>("baddie_jason_bot", "baddie_template_1");
    g.kinds.add<baddie_zombie>("baddie_zombie", "baddie_template_1");
    g.kinds.add<baddie_filthy_rich>("baddie_filthy_rich", "baddie_template_1");
    g.kinds.add<baddie_random>("baddie_random", "baddie_template_1");
    g.kinds.add<baddie_governor_dark_bot>("baddie_governor_dark_bot", "baddie_template_1");
    g.kinds.add<baddie_bad_bot>("baddie_bad_bot", "baddie_template_1");
    g.kinds.add<bot_parts>("bot_parts");
}

} // namespace rf
