// Plays the first autoplay round of each seed as `rivetfall --headless --autoplay --record` would
// and prints one line per seed: the round's ticks and minutes, the pickups collected by kind and
// look, and whether a second baddie flew beside the first. scripts/find-replay-seeds reads it to
// choose the seeds of tests/replays.
//
// rivetfall_find_replay_seeds PROFILE DISPLAY FIRST_SEED LAST_SEED
#include "baddies/baddie.hpp"
#include "frontend/autoplay/autoplay.hpp"
#include "frontend/runner/script.hpp"
#include "kinds.hpp"
#include "pickups/pickup.hpp"
#include "platform/mixer_backend.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: rivetfall_find_replay_seeds PROFILE WxH FIRST_SEED LAST_SEED\n");
    return 2;
}

// One seed's first round: false when the game could not start.
bool scan(const std::string& profile, int width, int height, std::uint64_t seed) {
    rf::engine_options eo;
    eo.system.name = profile;
    eo.system.display_width = width;
    eo.system.display_height = height;
    eo.seed = seed;
    std::string made = (std::filesystem::temp_directory_path() / "rivetfall-seeds-XXXXXX").string();
    if (!::mkdtemp(made.data())) {
        std::fprintf(stderr, "cannot make a save folder: %s\n", std::strerror(errno));
        return false;
    }
    eo.save_dir = made;
    bool ok = true;
    {
        rf::game g(eo);
        rf::register_all_kinds(g);
        std::string err;
        rf::mixer_backend sound;
        if (!g.load(&err)) {
            std::fprintf(stderr, "%s\n", err.c_str());
            ok = false;
        } else {
            sound.load(g.options.content);
            g.sound.set_backend(&sound);
            g.start();
            rf::autoplay player;
            // The look of each pickup while it waits, by id; a pickup is collected in the tick
            // it turns triggered, and counts under the look it had before.
            std::map<std::int64_t, std::string> looks;
            std::set<std::int64_t> counted;
            std::map<std::string, int> collected;
            int most_baddies = 0;
            for (long tick = 0; tick < 20 * 60 * 60; ++tick) {
                player.before_tick(g);
                rf::headless_tick(g);
                int baddies = 0;
                g.world.each<rf::baddie>([&](rf::baddie&) { ++baddies; });
                const rf::round_state* r = g.round();
                if (r && r->round_time > 0 && baddies > most_baddies) most_baddies = baddies;
                g.world.each<rf::pickup>([&](rf::pickup& p) {
                    const std::string look = std::string(p.kind_name()) + ":" +
                                             (p.get_sprite() ? p.get_sprite()->name : "");
                    if (p.triggered == 0) {
                        looks[p.id()] = look;
                        counted.erase(p.id());
                    } else if (!counted.count(p.id())) {
                        counted.insert(p.id());
                        ++collected[looks.count(p.id()) ? looks[p.id()] : look];
                    }
                });
                if (r && r->state.is(rf::game_state::game_over)) {
                    std::printf("seed %llu ticks %lld round_time %.1f most_baddies %d pickups",
                                static_cast<unsigned long long>(seed),
                                static_cast<long long>(g.tick_count), r->round_time, most_baddies);
                    for (const auto& [k, n] : collected)
                        std::printf(" %s=%d", k.c_str(), n);
                    std::printf("\n");
                    break;
                }
            }
            g.sound.set_backend(nullptr);
        }
    }
    std::filesystem::remove_all(made);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) return usage();
    int w = 0, h = 0;
    if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2) return usage();
    const auto first = std::strtoull(argv[3], nullptr, 10),
               last = std::strtoull(argv[4], nullptr, 10);
    for (auto seed = first; seed <= last; ++seed)
        if (!scan(argv[1], w, h, seed)) return 1;
    return 0;
}
