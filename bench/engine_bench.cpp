// Cost of one tick of a busy room and of one software-rendered frame of the play screen.
#include "kinds.hpp"
#include "platform/sdl/software_screen.hpp"
#include "world/game.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// A drifting, animated instance: the engine's per-instance work without game rules.
class drifter : public rf::instance {
  public:
    // Only the right edge wraps: past 480 it returns to 160, the lowest x that busy_game deals
    // out. Nothing here bounds y.
    static constexpr const char* kind_name_v = "bench_drifter";
    void on_step() override {
        if (x > 480) x = 160;
    }
};

// Returns null when the game fails to load, so each benchmark checks the pointer before its timed
// loop and reports an error instead.
std::unique_ptr<rf::game> busy_game(int extra) {
    rf::engine_options eo;
    eo.system.name = "android";
    eo.seed = 1;
    eo.save_dir = std::filesystem::temp_directory_path().string();
    auto g = std::make_unique<rf::game>(eo);
    std::string err;
    g->kinds.add<drifter>("bench_drifter");
    rf::register_all_kinds(*g);
    if (!g->load(&err)) return nullptr;
    g->start();
    g->cam.y = 160; // the play position
    const rf::sprite* s = g->sprites.find("weapon_bag_rotate");
    // The multipliers share no factor with their moduli, so positions and headings spread out
    // without randomness and repeat from run to run. For i = 9, x is 160 + 333 % 320 = 173 and y
    // is 200 + 477 = 677.
    for (int i = 0; i < extra; ++i) {
        auto& d = g->world.create<drifter>(160 + (i * 37) % 320, 200 + (i * 53) % 500);
        d.set_sprite(s);
        d.frame_speed = 0.6;
        d.set_direction((i * 29) % 360);
        d.set_speed(1);
    }
    return g;
}

void tick_100_instances(benchmark::State& state) {
    // Asks for 60 drifters and leaves the other 40 to what the started game holds; the counter
    // below reports the real total.
    auto g = busy_game(100 - 40);
    if (!g) {
        state.SkipWithError("the game did not load");
        return;
    }
    state.counters["instances"] = static_cast<double>(g->world.instances().size());
    for (auto _ : state)
        g->tick();
}
BENCHMARK(tick_100_instances);

void software_frame(benchmark::State& state) {
    auto g = busy_game(60);
    if (!g) {
        state.SkipWithError("the game did not load");
        return;
    }
    // Set-up stays outside the timed loop. The loop draws without ticking, so game logic adds
    // nothing to the frame's cost.
    rf::software_screen screen(g->glob.screen_width, g->glob.screen_height);
    for (auto _ : state)
        g->draw(screen.target());
}
BENCHMARK(software_frame);

} // namespace
