// Every kind of the game, registered in one place; each subsystem lists its own kinds.
#pragma once

namespace rf {

class game;

// Registers every subsystem's kinds, director first: a base kind goes in before every kind
// derived from it (a kind names its base when it is added).
void register_all_kinds(game& g);

// Each subsystem registers its kinds (bases first) in its own register_kinds.cpp.
void register_director_kinds(game& g);
void register_records_kinds(game& g);
void register_services_kinds(game& g);
void register_player_kinds(game& g);
void register_baddies_kinds(game& g);
void register_pickups_kinds(game& g);
void register_scenery_kinds(game& g);
void register_ui_kinds(game& g);

} // namespace rf
