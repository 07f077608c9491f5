// Command-line parsing with CLI11 (the page reads its own few options: page_options.cpp).
#include "frontend/options.hpp"

#include "platform/num.hpp"

#ifndef RF_PAGE_OPTIONS
#include "platform/scores_url.hpp"

#include <CLI/CLI.hpp>
#endif

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace rf {

// Turns the command line into run_options, and holds two small helpers that do not need CLI11.
// Every option is registered with its target and its check first, and nothing is read until
// app.parse runs. A value that fails its check is thrown as an error from inside that call, and
// parse_options turns it into a message and an exit status. Builds that define RF_PAGE_OPTIONS
// keep only running_system_name and parse_display.
std::string running_system_name() {
#if defined(_WIN32)
    return "windows";
#elif defined(__ANDROID__)
    // Has to be tested before __linux__, which Android compilers define as well; the other way
    // round an Android build would call itself linux.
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
    // The first x splits the text, so "1080x1920" gives 1080 and 1920, while "10x20x30" leaves
    // "20x30" as the height, which is no whole number.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    auto side = [&](std::string_view digits, int& out) {
        auto v = num::parse_digits(digits, max_display_side);
        // parse_digits is given only the upper limit, so zero is turned away here. The limit of
        // 16384 also keeps the cast to int from overflowing.
        if (!v || *v < 1) return false;
        out = static_cast<int>(*v);
        return true;
    };
    const std::string_view t(text);
    // Both sides go into locals first, so a bad height leaves the caller's w and h untouched.
    int pw = 0, ph = 0;
    if (!side(t.substr(0, x), pw) || !side(t.substr(x + 1), ph)) return false;
    w = pw;
    h = ph;
    return true;
}

#ifndef RF_PAGE_OPTIONS
namespace {

// A whole-number option from 0 (or `least`) to `most`, written in decimal digits.
template <class T>
CLI::Option* whole_option(CLI::App& app, const std::string& name, T& to, std::uint64_t least,
                          std::uint64_t most, const std::string& help) {
    const std::string range =
        "expected a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    // The callback runs during app.parse, after this function has returned. It therefore holds its
    // own copies of the name and the limits, but only a reference to the target, which must
    // outlive the parse. Asking for a string hands over the raw text, so parse_digits decides what
    // counts as a number.
    return app
        .add_option_function<std::string>(
            name,
            [&to, name, least, most, range](const std::string& text) {
                auto v = num::parse_digits(text, most);
                if (!v || *v < least)
                    throw CLI::ValidationError(name, range + ", not '" + text + "'");
                // The cast loses nothing as long as `most` fits T, which each caller has to see
                // to.
                to = static_cast<T>(*v);
            },
            help + " (" + std::to_string(least) + " to " + std::to_string(most) + ")")
        ->type_name("N");
}

} // namespace

int parse_options(int argc, char** argv, run_options& o) {
    CLI::App app{"Rivetfall: a robot on a roof holds off the jetpack robots climbing its building.",
                 "rivetfall"};
    app.set_version_flag("--version", std::string("rivetfall ") + RF_VERSION);
    app.add_flag("--headless", o.headless,
                 "Run without a window or audio device, as fast as possible");
    app.add_option("--profile", o.profile, "Behave as on that system")
        ->check(CLI::IsMember({"windows", "linux", "macosx", "ios", "android", "psp", "none"}));
    app.add_option("--display", o.display,
                   "Physical display size in pixels, WxH, each side 1 to 16384 (sets the screen "
                   "height off Windows)")
        ->check([](const std::string& s) {
            // The sizes are thrown away: this only checks the text, and o.display keeps it as
            // typed. For CLI11 an empty string means the check passed.
            int w = 0, h = 0;
            return parse_display(s, w, h)
                       ? std::string()
                       : "expected WxH, each side a whole number of pixels from 1 to 16384 (for "
                         "example 1080x1920), not '" +
                             s + "'";
        });
    // Parsed into a local because o.seed must stay empty when the option is absent.
    std::uint64_t seed = 0;
    auto* seed_option = whole_option(app, "--seed", seed, 0, UINT64_MAX,
                                     "Seed of the random generator (default: the clock)");
    app.add_option("--save-dir", o.save_dir, "Folder of the save file rivetfall.vk");
    app.add_option("--games-service", o.games_service, "Whether the games service answers")
        ->check(CLI::IsMember({"available", "unavailable"}));
    // The default of -1 lies outside the accepted range, so "never" can only be had by leaving the
    // option out.
    whole_option(app, "--ads-ready-after", o.ads_ready_after, 0, max_ticks,
                 "Ticks after a load request until an interstitial is ready (default: never)");
    app.add_option("--script", o.script, "Headless script to run (- for standard input)");
    whole_option(app, "--ticks", o.ticks, 0, max_ticks, "Ticks to run (after the script, if any)");
    app.add_option("--dump", o.dump, "Write the state as JSON to this file at exit");
    app.add_option("--analytics-log", o.analytics_log,
                   "Append analytics calls as JSON lines to this file");
    // Starts at 1 because 0 is the default that stands for fitting the desktop.
    whole_option(app, "--scale", o.scale, 1, 16, "Window scale factor");
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
    app.add_flag("--gpu", o.gpu,
                 "Draw the window through the GPU with vsync instead of in software");
    app.add_option("--export-sounds", o.export_sounds,
                   "Write every sound as a WAV file into this folder and exit");
    whole_option(app, "--music-volume", o.music_volume, 0, 100, "Music volume");
    whole_option(app, "--sfx-volume", o.sfx_volume, 0, 100, "Sound effect volume");
    app.add_flag("--autoplay", o.autoplay,
                 "Let the game play itself through its own controls (headless: a report at exit)");
    app.add_flag("--record", o.record,
                 "Headless: keep every round as a replay in replays/ in the save folder (the "
                 "window always does)");
    app.add_option("--replay", o.replay,
                   "Watch this replay in the window (space pauses, the right arrow steps the "
                   "speed, Escape leaves); headless: play it again, check it and print the "
                   "verdict");
    app.add_option("--scores-url", o.scores_url,
                   "The scores service (http:// or https://) behind the games service")
        ->type_name("URL")
        ->check([](const std::string& s) {
            std::string why;
            return scores_url_usable(s, &why) ? std::string() : why + ", not '" + s + "'";
        });
    // The help and version exceptions derive from ParseError, so their handlers must come first;
    // otherwise --help would print to stderr and return 2.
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
    // Goes by whether the option was given, not by its value: "--seed 0" is a real seed.
    if (seed_option->count() > 0) o.seed = seed;
    return -1;
}
#endif

} // namespace rf
