// The game's side of the cost figures: start-up, logic ticks and whole frames, counted under
// cachegrind by scripts/bench against bench/floor.cpp.
//
// rivetfall_cost start FRAMES            start as the game does, then FRAMES frames of the title
// rivetfall_cost logic FRAMES SCRIPT     build the round of SCRIPT, then FRAMES ticks, no drawing
// rivetfall_cost frame FRAMES SCRIPT     the same round, FRAMES ticks each drawn and presented
#include "frontend/runner/script.hpp"
#include "kinds.hpp"
#include "platform/mixer_backend.hpp"
#include "platform/sdl/software_screen.hpp"
#include "records/save_file.hpp"
#include "world/game.hpp"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr, "usage: rivetfall_cost start|logic|frame FRAMES [SCRIPT]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string mode = argv[1];
    long frames = std::atol(argv[2]);
    bool needs_script = mode == "logic" || mode == "frame";
    if ((mode != "start" && !needs_script) || (needs_script && argc < 4)) return usage();

    // The options main() gives a desktop run: a 320 x 480 screen.
    rf::engine_options eo;
    eo.system.name = "linux";
    eo.system.display_width = 640;
    eo.system.display_height = 960;
    eo.seed = 1;
    // A folder of this run's own: runs side by side on one folder would meet each other's lock,
    // and the one refused would play (and cost) something else.
    std::string made =
        (std::filesystem::temp_directory_path() / ("rivetfall-cost-" + mode + "-XXXXXX")).string();
    if (!::mkdtemp(made.data())) {
        std::fprintf(stderr, "rivetfall_cost: cannot make a save folder %s: %s\n", made.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::filesystem::path save_dir = made;
    eo.save_dir = save_dir.string();

    int status = 0;
    {
        rf::game g(eo);
        rf::register_all_kinds(g);
        std::string err;
        rf::mixer_backend sound;
        if (!g.load(&err)) {
            std::fprintf(stderr, "rivetfall_cost: %s\n", err.c_str());
            return 1;
        }
        sound.load(g.options.content);
        g.sound.set_backend(&sound);
        g.start();

        if (needs_script) {
            std::ifstream in(argv[3], std::ios::binary);
            std::string text(std::istreambuf_iterator<char>(in), {});
            std::vector<rf::script_command> cmds;
            if (!in || !rf::parse_script(text, cmds, &err) || rf::run_script(g, cmds, &err) != 0) {
                std::fprintf(stderr, "rivetfall_cost: %s: %s\n", argv[3], err.c_str());
                return 1;
            }
        }

        if (mode == "logic") {
            for (long i = 0; i < frames; ++i)
                rf::headless_tick(g);
        } else {
            rf::software_screen screen(g.glob.screen_width, g.glob.screen_height);
            if (!screen.ok()) {
                std::fprintf(stderr, "rivetfall_cost: no software renderer: %s\n", SDL_GetError());
                return 1;
            }
            for (long i = 0; i < frames; ++i) {
                rf::headless_tick(g);
                g.draw(screen.target());
                SDL_RenderPresent(screen.target().handle());
            }
        }
        g.sound.set_backend(nullptr);
        // A run whose save was refused did not do what a player's does: its figure is not one.
        for (const std::string& n : rf::sc_notices(g.save)) {
            std::fprintf(stderr, "rivetfall_cost: %s: not a figure\n", n.c_str());
            status = 3;
        }
    }
    std::filesystem::remove_all(save_dir);
    SDL_Quit();
    return status;
}
