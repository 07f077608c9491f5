// The one place where the game's kinds are registered: every subsystem's list, in order.
#include "kinds.hpp"

#include "baddies/register_kinds.hpp"
#include "director/register_kinds.hpp"
#include "pickups/register_kinds.hpp"
#include "player/register_kinds.hpp"
#include "records/register_kinds.hpp"
#include "scenery/register_kinds.hpp"
#include "services/register_kinds.hpp"
#include "ui/register_kinds.hpp"
#include "world/game.hpp"

namespace rf {

void register_all_kinds(game& g) {
    register_director_kinds(g);
    register_records_kinds(g);
    register_services_kinds(g);
    register_player_kinds(g);
    register_baddies_kinds(g);
    register_pickups_kinds(g);
    register_scenery_kinds(g);
    register_ui_kinds(g);
    // Overlaps are handled in this order every tick; the first kind of each pair is told.
    g.add_overlap("baddie", "weapon");
    g.add_overlap("pickup", "weapon");
    g.add_overlap("baddie", "barrier");
    g.add_overlap("pickup", "pickup");
}

} // namespace rf
