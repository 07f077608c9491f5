// A whole game, loaded and started headless, for unit tests of the rules.
#pragma once

#include "kinds.hpp"
#include "world/game.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace rf::testing {

// A fresh save folder under the system's temporary folder, removed again by the destructor.
struct temp_dir {
    std::filesystem::path path;
    temp_dir() {
        static int n = 0;
        path = std::filesystem::temp_directory_path() /
               ("rivetfall-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~temp_dir() { std::filesystem::remove_all(path); }
};

struct game_options {
    std::string profile = "android";
    int display_w = 1080, display_h = 1920;
    std::uint64_t seed = 1;
    bool games_available = true;
    long ads_ready_after = -1;
};

// Makes, loads and starts a game (the director runs its start-up and enters the play room).
inline std::unique_ptr<game> make_game(const std::string& save_dir, const game_options& o = {}) {
    engine_options eo;
    eo.system.name = o.profile;
    eo.system.display_width = o.display_w;
    eo.system.display_height = o.display_h;
    eo.seed = o.seed;
    eo.games_service_available = o.games_available;
    eo.ads_ready_after = o.ads_ready_after;
    eo.save_dir = save_dir;
    auto g = std::make_unique<game>(eo);
    register_all_kinds(*g);
    std::string err;
    EXPECT_TRUE(g->load(&err)) << err;
    g->start();
    return g;
}

inline void run_ticks(game& g, int n) {
    for (int i = 0; i < n; ++i)
        g.tick();
}

} // namespace rf::testing
