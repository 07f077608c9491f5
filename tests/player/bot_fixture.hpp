// A game with the roof bot ready for play (tutorial dismissed, camera at the play position),
// and pointer and key helpers in room units.
#pragma once

#include "director/control_game.hpp"
#include "player/player.hpp"
#include "player/roster.hpp"
#include "player/weapon_bag.hpp"
#include "records/characters.hpp"
#include "support/test_game.hpp"

namespace rf::testing {

struct bot_fixture : ::testing::Test {
    temp_dir dir;
    std::unique_ptr<game> g;

    void start(const game_options& o) {
        g = make_game(dir.path.string(), o);
        // The director hands the bot its character at each room entry; do the same here.
        rf_character_ini(*g);
        rf_character_update_globals(*g);
        rf_character_update(*g);
        g->cam.y = 160;
        bot().tutorial = 0;
        run_ticks(*g, 1); // the street bot, now out of view, removes itself
    }
    void SetUp() override { start({}); }

    player& bot() { return *g->world.first<player>(); }
    round_state& director() { return *g->round(); }
    int bags() { return g->world.count<weapon_bag>(); }

    void pointer(input_event::type t, int slot, double room_x, double room_y) {
        input_event e{t, slot, room_x - g->cam.x, room_y - g->cam.y, key::count};
        g->queue_input(e);
    }
    void down(int slot, double x, double y) {
        pointer(input_event::type::pointer_down, slot, x, y);
    }
    void move(int slot, double x, double y) {
        pointer(input_event::type::pointer_move, slot, x, y);
    }
    void up(int slot, double x, double y) { pointer(input_event::type::pointer_up, slot, x, y); }
    void key_event(key k, bool is_down) {
        input_event e{is_down ? input_event::type::key_down : input_event::type::key_up, 0, 0, 0,
                      k};
        g->queue_input(e);
    }
    void tick(int n = 1) { run_ticks(*g, n); }
};

} // namespace rf::testing
