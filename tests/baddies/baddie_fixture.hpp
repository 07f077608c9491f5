// A started game with helpers to place baddies in view and read what they left behind.
#pragma once

#include "baddies/baddie_template_1.hpp"
#include "director/control_game.hpp"
#include "player/player.hpp"
#include "support/test_game.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace rf::testing {

struct baddie_game {
    temp_dir dir;
    std::unique_ptr<game> g = make_game(dir.path.string());

    // The camera where it stands during a round: the roof at the top of the view.
    baddie_game() {
        g->cam.x = 160;
        g->cam.y = 160;
    }

    round_state& director() { return *g->round(); }
    player& bot() { return *g->world.first<player>(); }
    // The middle of the view, where nothing escapes or waits below the screen.
    double mid_x() const { return g->cam.x + g->cam.w / 2; }
    double mid_y() const { return g->cam.y + g->cam.h / 2; }

    // A baddie of `kind` standing still (spd 0) unless told otherwise.
    template <class K = baddie_template_1>
    K& spawn(std::string_view kind, double x, double y, double spd = 0) {
        auto& b = dynamic_cast<K&>(*g->world.create(kind, x, y));
        b.spd = spd;
        return b;
    }
    // A number field of any kind, read by name (the fence, the music controller).
    static double number(instance& i, std::string_view name) {
        struct reader : field_visitor {
            std::string_view want;
            double value = -1;
            void field(std::string_view n, double& v) override {
                if (n == want) value = v;
            }
            void field(std::string_view n, int& v) override {
                if (n == want) value = v;
            }
            void field(std::string_view, std::string&) override {}
            void field(std::string_view, color&) override {}
            void field(std::string_view, instance_ref&) override {}
        } r;
        r.want = name;
        i.fields(r);
        return r.value;
    }
    bool alive(instance_ref r) const { return g->world.get(r) != nullptr; }
    void tick(int n = 1) { run_ticks(*g, n); }

    template <class K> std::vector<K*> all() {
        std::vector<K*> out;
        g->world.each<K>([&](K& k) { out.push_back(&k); });
        return out;
    }
    std::vector<const nlohmann::json*> log_entries(const call_log& log, std::string_view key,
                                                   std::string_view value) const {
        std::vector<const nlohmann::json*> out;
        for (const auto& e : log.entries())
            if (e.contains(key) && e[std::string(key)] == value) out.push_back(&e);
        return out;
    }
};

} // namespace rf::testing
