// A whole game for the director's tests: music that really counts as playing, a way into a
// round, and the primary pointer's release.
#pragma once

#include "director/control_audio.hpp"
#include "director/control_game.hpp"
#include "platform/sound.hpp"
#include "player/player.hpp"
#include "support/test_game.hpp"

#include <set>
#include <string>

namespace rf::testing {

// Looping tracks play until stopped; effects are over at once.
struct fake_music final : sound_backend {
    std::set<std::string, std::less<>> playing;
    bool play(std::string_view name, int, bool loop, double) override {
        if (loop) playing.emplace(name);
        return true;
    }
    bool is_playing(std::string_view name) const override { return playing.count(name) > 0; }
    void stop(std::string_view name) override {
        if (auto it = playing.find(name); it != playing.end()) playing.erase(it);
    }
    void stop_all() override { playing.clear(); }
};

struct director_fixture {
    temp_dir dir;
    fake_music music;
    std::unique_ptr<game> g;

    explicit director_fixture(const game_options& o = {.profile = "windows"}) {
        g = make_game(dir.path.string(), o);
        g->sound.set_backend(&music);
        // The start-up entered the room before the backend was there: enter again with it.
        g->world.request_restart();
        run_ticks(*g, 1);
    }
    ~director_fixture() { g->sound.set_backend(nullptr); }

    round_state& d() { return *g->round(); }
    control_game& director() { return *director_of(*g); }
    control_audio& audio() { return *g->world.first<control_audio>(); }
    player& bot() { return *g->world.first<player>(); }
    void tick(int n = 1) { run_ticks(*g, n); }

    // A restart after a round has been played: the camera at the roof, the tutorial up.
    void enter_round() {
        d().hasBeenPlayedOnce = 1;
        d().isOnTitleScreen = 0;
        g->world.request_restart();
        tick();
    }
    // The primary pointer goes up at a screen point; it takes effect in the next tick.
    void release(double sx = 160, double sy = 60) {
        g->queue_input({input_event::type::pointer_down, 0, sx, sy, key::count});
        tick();
        g->queue_input({input_event::type::pointer_up, 0, sx, sy, key::count});
    }
    // Into a running round: its tutorial dismissed by a release.
    void start_round() {
        enter_round();
        release();
        tick();
    }
    // What the panels' back and restart buttons do: close the black cover, and once the screen
    // is black open it again and leave the round (the restart keeps the state as it is).
    int close_cover() {
        d().ui_fade = cover_fade::out;
        d().ui_fade_alpha = 0;
        int ticks = 0;
        while (d().ui_fade_alpha < 1 - 1e-5 && ticks < 100) {
            tick();
            ++ticks;
        }
        return ticks;
    }
    void leave_by_restart() {
        d().ui_fade = cover_fade::in;
        g->world.request_restart();
        tick();
    }
    void leave_by_back() {
        d().ui_fade = cover_fade::in;
        d().hasBeenPlayedOnce = 0;
        d().isOnTitleScreen = 1;
        d().state.enter(game_state::main_menu);
        g->glob.cinematic = intro_phase::start;
        g->world.request_restart();
        tick();
    }
    int plays_of(const std::string& track) const {
        int n = 0;
        for (const auto& e : g->sound.log.entries())
            if (e["op"] == "play" && e["name"] == track) ++n;
        return n;
    }
};

} // namespace rf::testing
