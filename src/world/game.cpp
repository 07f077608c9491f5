// Loading and starting the game.
#include "world/game.hpp"

#include "game_assets.hpp"
#include "platform/browser_page.hpp"

namespace rf {

game::game(const engine_options& opt) : engine(opt) {
    options.content = game_assets();
    globals = &glob;
    save.dir = opt.save_dir;
    // In the browser the page says, under these names, whether this tab may save and whether the
    // save could be read back, and hears of every save written.
    browser_page::name_save("rivetfallSave", "rivetfallSaved");
}

bool game::load(std::string* error) {
    // The director is the first kind registered: without it nothing of the game is.
    if (!kinds.find("control_game")) {
        if (error) *error = "no kinds registered: register_all_kinds (src/kinds.cpp) comes first";
        return false;
    }
    if (!load_assets(error)) return false;
    return load_room("game", error);
}

// The director records itself in director_ref as it is made (the room it enters needs it).
void game::start() {
    world.create("control_game", 0, 0);
}

round_owner* game::find_director() const {
    director_ = world.get(director_ref);
    round_ = nullptr;
    director_id_ = director_ref.id;
    director_at_ = world.changes();
    return director_;
}

} // namespace rf
