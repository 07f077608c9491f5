// The one place where the game's kinds are registered: every subsystem's list, in order.
#include "kinds.hpp"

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
}

} // namespace rf
