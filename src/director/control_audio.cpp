// Music: the menu theme on the title and game-over screens, the game theme from the intro on.
#include "director/control_audio.hpp"

#include "director/control_game.hpp"
#include "world/game.hpp"

namespace rf {

// The early return lets on_step call this every tick without restarting the track from its
// beginning; `other` is not stopped in that case.
void rf_music_switch(game& gm, std::string_view track, std::string_view other) {
    if (gm.sound.is_playing(track)) return;
    gm.sound.stop(other);
    gm.sound.play(track, 75, true, 1);
}

void control_audio::on_create() {
    persistent = true;
    game_over = 0;
    ad_interstitial = 0;
}

void control_audio::on_step() {
    // While this flag is 1 no track is switched, until it changes or a room start clears it.
    if (ad_interstitial == 1) return;
    game& gm = game_of(*this);
    const round_state* d = gm.round();
    // On the title screen with game_over clear neither branch runs, so the track chosen at room
    // start plays on.
    if (game_over == 1)
        rf_music_switch(gm, "music_menu", "music_game");
    else if (d && d->isOnTitleScreen == 0)
        rf_music_switch(gm, "music_game", "music_menu");
}

void control_audio::on_room_start() {
    game& gm = game_of(*this);
    game_over = 0;
    ad_interstitial = 0;
    const round_state* d = gm.round();
    // With no round state yet, the menu theme is the fallback.
    if (!d || d->hasBeenPlayedOnce == 0)
        rf_music_switch(gm, "music_menu", "music_game");
    else
        rf_music_switch(gm, "music_game", "music_menu");
}

void control_audio::fields(field_visitor& v) {
    instance::fields(v);
    v.field("game_over", game_over);
    v.field("ad_interstitial", ad_interstitial);
}

} // namespace rf
