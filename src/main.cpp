// Rivetfall's entry point: the command line, then the window or the headless runner.
#include "frontend/autoplay/autoplay.hpp"
#include "frontend/desktop_ids.hpp"
#include "frontend/options.hpp"
#include "frontend/quit_signal.hpp"
#include "frontend/runner/dump.hpp"
#include "frontend/runner/script.hpp"
#include "frontend/scores.hpp"
#include "frontend/window/window.hpp"
#include "replay/replay.hpp"
#include "replay/replay_watch.hpp"
#ifdef __EMSCRIPTEN__
#include "frontend/web/web.hpp"
#endif
#include "game_assets.hpp"
#include "kinds.hpp"
#include "platform/audio/export.hpp"
#include "platform/file_reader.hpp"
#include "platform/files.hpp"
#include "platform/mixer_backend.hpp"
#include "platform/num.hpp"
#include "platform/sdl/sdl_audio.hpp"
#include "records/save_file.hpp"
#include "world/game.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

namespace {

bool phone(const std::string& os) {
    return os == "ios" || os == "android";
}

int run(int argc, char** argv) {
    rf::catch_quit_signals(); // from the start, so that a quit while loading is a quit too
    rf::run_options o;
    if (int code = rf::parse_options(argc, argv, o); code >= 0) return code;

    if (!o.export_sounds.empty())
        return rf::audio::export_sounds(o.export_sounds, rf::game_assets());
    if (!o.replay.empty() && o.headless) return rf::verify_replay(o.replay, stdout);
#ifdef RF_PAGE_OPTIONS
    // The page keeps its round as a replay beside its save (watching one keeps nothing).
    const bool record = o.replay.empty();
#else
    if (o.record && !o.headless) {
        std::fprintf(stderr,
                     "rivetfall: --record needs --headless (the window keeps every round)\n");
        return 2;
    }
    // The window keeps every round; the runner those it is asked to. Watching keeps nothing.
    const bool record = (o.record || !o.headless) && o.replay.empty();
#endif
    // A replay without --headless is watched: the game is made as it was recorded, on the
    // replay's save in memory.
    std::optional<rf::replay_watch> watch;
    if (!o.replay.empty()) {
        rf::file_read r = rf::read_file_bounded(o.replay, rf::replay::max_file_bytes);
        std::string why =
            r.result == rf::file_read::outcome::missing ? "there is no such file" : r.why;
        if (r.result == rf::file_read::outcome::read) watch = rf::replay_watch::open(r.bytes, &why);
        if (!watch) {
            std::fprintf(stderr, "rivetfall: cannot play the replay %s: %s\n", o.replay.c_str(),
                         why.c_str());
            return 2;
        }
        if (o.autoplay) {
            std::fprintf(stderr,
                         "rivetfall: --replay plays the replay's own input, not --autoplay\n");
            return 2;
        }
    }

    std::vector<rf::script_command> script;
    if (!o.script.empty()) {
        std::string text, err;
        if (o.script == "-") {
            if (!rf::read_standard_input(text, &err)) {
                std::fprintf(stderr, "rivetfall: cannot read the script %s\n", err.c_str());
                return 2;
            }
        } else {
            // A script longer than this is no script a person or a tool meant to write.
            rf::file_read r = rf::read_file_bounded(o.script, 64u << 20);
            if (r.result != rf::file_read::outcome::read) {
                std::fprintf(stderr, "rivetfall: cannot read the script %s: %s\n", o.script.c_str(),
                             r.result == rf::file_read::outcome::missing ? "there is no such file"
                                                                         : r.why.c_str());
                return 2;
            }
            text = std::move(r.bytes);
        }
        if (!rf::parse_script(text, script, &err)) {
            std::fprintf(stderr, "rivetfall: %s: %s\n", o.script.c_str(), err.c_str());
            return 2;
        }
        if (!o.headless) {
            std::fprintf(stderr, "rivetfall: --script needs --headless\n");
            return 2;
        }
    }

    if (std::error_code ec; !std::filesystem::is_directory(o.save_dir, ec)) {
        std::fprintf(stderr, "rivetfall: --save-dir %s: %s\n", o.save_dir.c_str(),
                     std::filesystem::exists(o.save_dir, ec) ? "not a folder" : "no such folder");
        return 2;
    }

    if (std::string err; !o.dump.empty() && !rf::output_path_usable(o.dump, &err)) {
        std::fprintf(stderr, "rivetfall: cannot write the dump %s\n", err.c_str());
        return 2;
    }

    rf::engine_options eo;
    eo.system.name = o.profile.empty() ? rf::running_system_name() : o.profile;
    eo.seed = o.seed ? *o.seed
                     : static_cast<std::uint64_t>(
                           std::chrono::system_clock::now().time_since_epoch().count());
    // Against a scores service, the games service is available once the service has answered.
    eo.games_service_available = o.games_service == "available" && o.scores_url.empty();
    eo.ads_ready_after = o.ads_ready_after;
    eo.save_dir = o.save_dir;
    // Without --display, phones are 9:16 and desktop windows 320 x 480 scaled.
    eo.system.display_width = phone(eo.system.name) ? 1080 : 640;
    eo.system.display_height = phone(eo.system.name) ? 1920 : 960;
    int scale = 1;
    if (!o.headless) {
#ifdef __EMSCRIPTEN__
        if (!rf::web_prepare(o, eo.system.display_width, eo.system.display_height, scale)) return 1;
#else
        if (!rf::window_prepare(o, eo.system.display_width, eo.system.display_height, scale))
            return 1;
#endif
    }
    // --display names the display whatever the front end found.
    if (!o.display.empty()) {
        rf::parse_display(o.display, eo.system.display_width, eo.system.display_height);
        const double ratio = double(eo.system.display_height) / eo.system.display_width;
        if (ratio < rf::aspect_ratio_min || ratio > rf::aspect_ratio_max)
            std::fprintf(
                stderr,
                "rivetfall: note: the display %s has the aspect ratio %s; the game "
                "takes it as %s (it plays from %s to %s)\n",
                o.display.c_str(), rf::num::to_fixed(ratio, 3).c_str(),
                rf::num::to_fixed(std::clamp(ratio, rf::aspect_ratio_min, rf::aspect_ratio_max), 2)
                    .c_str(),
                rf::num::to_fixed(rf::aspect_ratio_min, 2).c_str(),
                rf::num::to_fixed(rf::aspect_ratio_max, 2).c_str());
    }

    // What the replay was made with, whatever the window or the page found.
    if (watch) eo = watch->options();

    rf::game g(eo);
    rf::register_all_kinds(g);
    std::string err;
    if (!g.load(&err)) {
        std::fprintf(stderr, "rivetfall: broken asset: %s\n", err.c_str());
        return 1;
    }
    rf::mixer_backend sound;
    // The sounds were rendered at build time: a broken one stops the build.
    sound.load(g.options.content);
    sound.set_volumes(o.music_volume / 100.0, o.sfx_volume / 100.0);
    // The page opens no device: it plays what the ticks mix, off its main thread
    // (frontend/web.cpp).
#ifndef __EMSCRIPTEN__
    // Without a device the game runs silent (one warning).
    if (!o.headless) sound.attach_output(rf::open_sdl_audio(sound.mixer()));
#endif
    g.sound.set_backend(&sound);
    if (!o.analytics_log.empty() && !g.analytics.open_file(o.analytics_log, &err)) {
        std::fprintf(stderr, "rivetfall: cannot write the analytics log %s\n", err.c_str());
        return 2;
    }
    // Every round as a replay, each from the room start that leads to it: always in the window,
    // headless when asked. A script that writes fields or builds scenes plays no round a player
    // could.
    std::unique_ptr<rf::replay_recorder> recorder;
    if (record) {
        recorder = std::make_unique<rf::replay_recorder>(
            g, eo, (std::filesystem::path(o.save_dir) / "replays").string(), o.autoplay);
        for (const auto& c : script)
            if (c.name == "set" || c.name == "create") recorder->spoil();
    }
    if (watch) watch->prepare(g);
#if defined(__EMSCRIPTEN__) && !defined(RF_PAGE_OPTIONS)
    if (!o.scores_url.empty()) {
        std::fprintf(stderr, "rivetfall: --scores-url: the node build has no scores client\n");
        return 2;
    }
#endif
    // A watched replay sends nothing anywhere.
    std::unique_ptr<rf::scores_client> scores;
    std::unique_ptr<rf::desktop_ids> scores_ids;
    if (!o.scores_url.empty() && !watch) {
        scores = rf::attach_scores_client(g, o.scores_url, o.save_dir);
        if (scores) { // the page's tab that does not hold the save has none
            scores_ids = std::make_unique<rf::desktop_ids>(g, *scores);
            g.games.set_backend(scores_ids.get());
        }
    }
    // Each round kept goes to the service as soon as it is on disk (the client copies it into
    // its queue); the recorder goes before the client does.
    if (recorder && scores)
        recorder->on_kept(
            [client = scores.get()](const std::string& path) { client->upload_round(path); });
    g.start();
    if (watch && !watch->begin(g, &err)) {
        std::fprintf(stderr, "rivetfall: cannot play the replay %s: %s\n", o.replay.c_str(),
                     err.c_str());
        return 2;
    }

    int status = 0;
    rf::autoplay autoplayer;
    rf::autoplay* ap = o.autoplay ? &autoplayer : nullptr;
    if (o.headless) {
        std::string msg;
        status = rf::run_script(g, script, &msg);
        if (status != 0) std::fprintf(stderr, "rivetfall: %s: %s\n", o.script.c_str(), msg.c_str());
        if (status == 0)
            for (long i = 0; i < o.ticks && rf::quit_signal() == 0; ++i) {
                if (ap) ap->before_tick(g);
                rf::headless_tick(g);
            }
        if (ap) ap->report(stdout);
    } else {
#ifdef __EMSCRIPTEN__
        // Returns only when the page cannot be drawn on.
        status = rf::run_web(g, sound, ap, watch ? &*watch : nullptr);
#else
        status = rf::run_window(g, o, scale, ap, watch ? &*watch : nullptr);
#endif
    }
    // A replay the window could not keep has been told of already, and costs the player nothing
    // more; the runner asked for its replays, so one lost fails the run.
    if (recorder && !recorder->finish(&err) && o.headless) {
        if (!err.empty()) std::fprintf(stderr, "rivetfall: %s\n", err.c_str());
        if (status == 0) status = 2;
    }
    recorder.reset();
    if (!o.dump.empty() && !rf::write_dump(g, o.dump, &err)) {
        std::fprintf(stderr, "rivetfall: cannot write the dump %s\n", err.c_str());
        if (status == 0) status = 2;
    }
    if (!g.analytics.close_file(&err)) {
        std::fprintf(stderr, "rivetfall: cannot write the analytics log %s\n", err.c_str());
        if (status == 0) status = 2;
    }
    // The save's last writes reach the disk before the game leaves (at most two seconds on a
    // stalled disk; a temporary left then is cleared at the next start), and whatever went
    // wrong with them is said.
    rf::sc_flush(g.save);
    rf::sc_tell_notices(g.save);
#ifndef __EMSCRIPTEN__
    if (scores) rf::detach_scores_client(g, *scores, std::chrono::seconds(5));
    scores.reset();
#endif
    g.sound.set_backend(nullptr);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--headless") headless = true;
    int status = run(argc, argv); // the game and its audio device are gone when this returns
    SDL_Quit();
    // A window asked to quit by a signal has closed as its close button would close it; a
    // headless run cut short ends by the signal, so that whoever ran it can tell.
    if (headless) rf::end_by_quit_signal();
    return status;
}
