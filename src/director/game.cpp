// Loading and starting the game.
#include "director/game.hpp"

#include "director/control_game.hpp"
#include "game_assets.hpp"
#include "kinds.hpp"

namespace rf {

game::game(const engine_options& opt) : engine(opt) {
    options.content = game_assets();
    globals = &glob;
    save.dir = opt.save_dir;
}

bool game::load(std::string* error) {
    register_all_kinds(*this);
    // Overlaps are handled in this order every tick; the first kind of each pair is told.
    add_overlap("baddie", "weapon");
    add_overlap("pickup", "weapon");
    add_overlap("baddie", "barrier");
    add_overlap("pickup", "pickup");
    if (!load_assets(error)) return false;
    return load_room("game", error);
}

// The director records itself in director_ref as it is made (the room it enters needs it).
void game::start() {
    world.create("control_game", 0, 0);
}

control_game* game::find_director() const {
    director_ = world.get<control_game>(director_ref);
    director_id_ = director_ref.id;
    director_at_ = world.changes();
    return director_;
}

} // namespace rf
