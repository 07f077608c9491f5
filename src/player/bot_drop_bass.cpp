// Dr. Drop Bass: a player kind with nothing of its own but its preview silhouette.
#include "player/bot_drop_bass.hpp"

#include "world/game.hpp"

namespace rf {

void bot_drop_bass::on_draw(canvas& c) {
    game& gm = game_of(*this);
    c.sprite(gm.sprites.get("bot_drop_bass_preview"), 0, x, y);
}

} // namespace rf
