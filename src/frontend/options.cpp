// Command-line parsing with CLI11.
#include "frontend/options.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace rf {

std::string running_system_name() {
#if defined(_WIN32)
    return "windows";
#elif defined(__ANDROID__)
    return "android";
#elif defined(__APPLE__)
    return "macosx";
#elif defined(__linux__)
    return "linux";
#else
    return "none";
#endif
}

bool parse_display(const std::string& text, int& w, int& h) {
    char extra = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &extra) != 2) return false;
    return w > 0 && h > 0;
}

int parse_options(int argc, char** argv, run_options& o) {
    CLI::App app{"Rivetfall: a robot on a roof holds off the jetpack robots climbing its building.",
                 "rivetfall"};
    app.set_version_flag("--version", std::string("rivetfall ") + RF_VERSION);
    app.add_flag("--headless", o.headless,
                 "Run without a window or audio device, as fast as possible");
    app.add_option("--profile", o.profile, "Behave as on that system")
        ->check(CLI::IsMember({"windows", "linux", "macosx", "ios", "android", "psp", "none"}));
    app.add_option("--display", o.display,
                   "Physical display size in pixels, WxH (sets the screen height off Windows)")
        ->check([](const std::string& s) {
            int w = 0, h = 0;
            return parse_display(s, w, h) ? std::string()
                                          : std::string("expected WxH, for example 1080x1920");
        });
    app.add_option("--seed", o.seed, "Seed of the random generator (default: the clock)");
    app.add_option("--save-dir", o.save_dir, "Folder of the save file rivetfall.vk");
    app.add_option("--games-service", o.games_service, "Whether the games service answers")
        ->check(CLI::IsMember({"available", "unavailable"}));
    app.add_option("--ads-ready-after", o.ads_ready_after,
                   "Ticks after a load request until an interstitial is ready (default: never)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--script", o.script, "Headless script to run (- for standard input)");
    app.add_option("--ticks", o.ticks, "Ticks to run (after the script, if any)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--dump", o.dump, "Write the state as JSON to this file at exit");
    app.add_option("--analytics-log", o.analytics_log,
                   "Append analytics calls as JSON lines to this file");
    app.add_option("--scale", o.scale, "Window scale factor")->check(CLI::Range(1, 16));
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
    app.add_flag("--gpu", o.gpu,
                 "Draw the window through the GPU with vsync instead of in software");
    app.add_option("--export-sounds", o.export_sounds,
                   "Write every sound as a WAV file into this folder and exit");
    app.add_option("--music-volume", o.music_volume, "Music volume, 0 to 100")
        ->check(CLI::Range(0, 100));
    app.add_option("--sfx-volume", o.sfx_volume, "Sound effect volume, 0 to 100")
        ->check(CLI::Range(0, 100));
    app.add_flag("--autoplay", o.autoplay,
                 "Let the game play itself through its own controls (headless: a report at exit)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::printf("rivetfall %s\n", RF_VERSION);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "rivetfall: %s\n\n%s", e.what(), app.help().c_str());
        return 2;
    }
    return -1;
}

} // namespace rf
