// The exclamation mark: a sound as it appears, a fade of 0.05 per tick once told to go.
#include "director/exclamation_mark.hpp"

#include "platform/num.hpp"
#include "world/game.hpp"

namespace rf {

void exclamation_mark::on_create() {
    game& gm = game_of(*this);
    set_sprite(gm.sprites.get("exclamation_mark"));
    tint = {255, 255, 0};
    frame_speed = 0;
    depth = -10; // over the street bot
    gm.sound.play("exclamation", 65, false, gm.glob.audio_sound_effects_volume);
}

void exclamation_mark::on_step() {
    if (fade != 1) return;
    if (num::gt(alpha, 0))
        alpha -= 0.05;
    else
        game_of(*this).world.destroy(*this);
}

void exclamation_mark::fields(field_visitor& v) {
    instance::fields(v);
    v.field("fade", fade);
}

} // namespace rf
