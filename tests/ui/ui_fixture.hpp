// A started game with helpers to press, release and count what a button reports.
#pragma once

#include "director/control_game.hpp"
#include "records/save_file.hpp"
#include "support/test_game.hpp"

#include <string>

namespace rf::testing {

struct ui_fixture {
    temp_dir dir;
    std::unique_ptr<game> g;

    explicit ui_fixture(const game_options& o = {}) : g(make_game(dir.path.string(), o)) {}

    round_state& d() { return *g->round(); }

    // The primary pointer at a room position, through the engine's input for the next tick.
    void down(double x, double y) {
        g->queue_input({input_event::type::pointer_down, 0, x - g->cam.x, y - g->cam.y});
    }
    void up(double x, double y) {
        g->queue_input({input_event::type::pointer_up, 0, x - g->cam.x, y - g->cam.y});
    }
    void tap(double x, double y) {
        down(x, y);
        g->tick();
        up(x, y);
        g->tick();
    }

    int events(const std::string& category, const std::string& label = "") const {
        int n = 0;
        for (auto& e : g->analytics.log.entries())
            if (e.value("category", "") == category &&
                (label.empty() || e.value("label", "") == label))
                ++n;
        return n;
    }
    int sounds(const std::string& name) const {
        int n = 0;
        for (auto& e : g->sound.log.entries())
            if (e.value("op", "") == "play" && e.value("name", "") == name) ++n;
        return n;
    }
    int ad_calls(const std::string& op = "") const {
        int n = 0;
        for (auto& e : g->ads.log.entries())
            if (op.empty() || e.value("op", "") == op) ++n;
        return n;
    }

    // Writes values into the save file as a player's earlier runs would have left them.
    void save(const std::string& section, const std::string& key, double value) {
        const sc_bracket bracket(g->save);
        sc_set(g->save, section, key, value);
    }
    double saved(const std::string& section, const std::string& key) {
        const sc_bracket bracket(g->save);
        double v = sc_get(g->save, section, key).as_number();
        return v;
    }
};

} // namespace rf::testing
