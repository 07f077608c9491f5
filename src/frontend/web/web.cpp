// The browser front end: the canvas, the page's animation frame, a hidden tab, the page's hooks.
#include "frontend/web/web.hpp"

#include "frontend/focus.hpp"
#include "frontend/options.hpp"
#include "frontend/runner/dump.hpp"
#include "frontend/window/window_frame.hpp"
#include "platform/file_reader.hpp"
#include "platform/files.hpp"
#include "platform/mixer_backend.hpp"
#include "platform/save_writer.hpp"
#include "platform/sdl/software_screen.hpp"
#include "records/save_file.hpp"
#include "replay/replay_watch.hpp"
#include "world/game.hpp"
#include "world/globals.hpp"
#include "world/round_state.hpp"

#include <SDL.h>
#include <emscripten.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace rf {
namespace {

constexpr int base_w = screen_width_units, base_h = windows_screen_height;
// The samples of the sounds still to render that a frame renders, from the first frame on.
constexpr std::size_t sound_slice = 8192;

// The web-shop button's address opens in a new tab. The page opens it at once where the tap's
// permission to open a window still holds, and otherwise at the next tap or key.
class page_browser final : public web_browser {
  public:
    using web_browser::web_browser;
    void open(const std::string& url) override {
        web_browser::open(url);
        EM_ASM(
            {
                if (Module.rivetfallOpen) Module.rivetfallOpen(UTF8ToString($0));
            },
            url.c_str());
    }
};

// Everything the page's frames need; made once and never freed (the page ends with its tab).
struct web_state {
    web_state(game& gm, mixer_backend& sound, autoplay* player, SDL_Window* win)
        : g(gm), mixer(sound), screen(gm.glob.screen_width, gm.glob.screen_height),
          session(gm, player, win, nullptr, nullptr, screen, screen.target(), 1) {}
    game& g;
    mixer_backend& mixer; // the game's sound, which the frame hands on to the page's output
    software_screen screen;
    window_session session;
    bool hidden = false;     // the tab is not shown: no tick, no sound
    bool shown_once = false; // the page has been told of the first frame
    bool sideways = false;   // a phone turned to landscape: a round that can pause does
    bool stopped = false;    // an imported save replaced the file: nothing runs until reload
    bool in_round = false;   // the page was last told that a round is in play
    bool over = false;       // the director was in its game over at the last frame
    bool left = false;       // the watched replay was left: the page has been told
};

web_state* page = nullptr; // for the page's hooks

// A hidden tab is treated as the window treats a minimised one: a round in play pauses and the
// sound stops (the page suspends its audio context, and no tick mixes any). The notice comes from
// the page's own event, between frames, and takes effect at once, as no frame runs while the tab
// is hidden.
int watch_visibility(void* data, SDL_Event* ev) {
    auto& s = *static_cast<web_state*>(data);
    if (ev->type != SDL_WINDOWEVENT) return 1;
    if (ev->window.event == SDL_WINDOWEVENT_HIDDEN && !s.hidden) {
        s.hidden = true;
        // A watched round plays as it was recorded: only the watch pauses.
        if (s.session.watch && !s.session.watch->paused()) s.session.watch->toggle_pause();
        if (!s.session.watch) request_focus_pause(s.g);
    } else if (ev->window.event == SDL_WINDOWEVENT_SHOWN && s.hidden) {
        s.hidden = false;
        // The time away is not owed: the game goes on from where it stopped, and the picture is
        // put whole to the canvas again.
        s.session.pacer.restart();
        s.session.redraw = true;
        s.session.presenter.picture_lost();
    }
    return 1;
}

// What the page does around a round, told as the director's state changes: it keeps the screen
// on while a round is in play, and asks the browser to keep the save once a round has ended,
// when the player has something to lose.
void watch_round(web_state& s) {
    const round_state* d = s.g.round();
    if (!d) return;
    // The first round is the director's tutorial state until a pause; later ones are in game.
    const bool in_round = d->state.is(game_state::tutorial) || d->state.is(game_state::in_game);
    if (in_round != s.in_round) {
        s.in_round = in_round;
        EM_ASM(
            {
                if (Module.rivetfallInRound) Module.rivetfallInRound(!!$0);
            },
            in_round);
    }
    const bool over = d->state.is(game_state::game_over);
    if (over && !s.over && !s.session.watch) // a watched round leaves the player nothing to lose
        EM_ASM({
            if (Module.rivetfallRoundEnded) Module.rivetfallRoundEnded();
        });
    s.over = over;
}

// The page's sound is what the ticks mix, taken each frame and posted to the page's audio output
// (web/audio-worklet.js), which keeps a few of these blocks ahead of what it plays. The page
// says whether its output runs; until it does the mixer moves on unheard, exactly as it does
// heard, so a silent page plays the same ticks as one with sound.
void listen_if_heard(mixer_backend& mb) {
    const bool heard = EM_ASM_INT({
                           return Module.rivetfallAudioLive && Module.rivetfallAudioLive() ? 1 : 0;
                       }) != 0;
    if (heard != mb.collecting()) mb.collect_output(heard);
}

void post_heard(mixer_backend& mb) {
    if (mb.collected().empty()) return;
    EM_ASM(
        {
            // A copy of its own, which the page hands on to the output thread.
            Module.rivetfallAudioBlock(HEAPF32.slice($0 >> 2, ($0 >> 2) + $1));
        },
        mb.collected().data(), mb.collected().size());
    mb.clear_collected();
}

void frame(void* data) {
    auto& s = *static_cast<web_state*>(data);
    if (s.hidden || s.stopped) return;
    // Held sideways, a round that becomes pausable (the tutorial's end) pauses too: the notice
    // over the game takes every tap.
    if (s.sideways && !s.session.watch) request_focus_pause(s.g);
    listen_if_heard(s.mixer);
    const bool drawn = window_frame(s.session);
    post_heard(s.mixer);
    watch_round(s);
    if (drawn && !s.shown_once) {
        s.shown_once = true;
        EM_ASM({
            if (Module.rivetfallFirstFrame) Module.rivetfallFirstFrame();
        });
    }
    // The sounds are rendered here, as the game runs (a sound played before its turn is
    // rendered at once when it is played).
    if (s.shown_once) s.g.sound.render_some(sound_slice);
    if (!s.session.running && !s.left) {
        s.left = true;
        EM_ASM({
            if (Module.rivetfallLeaveWatch) Module.rivetfallLeaveWatch();
        });
    }
}

} // namespace

bool web_prepare(const run_options& o, int& display_w, int& display_h, int& scale) {
    // A touch is a finger and a click is the mouse: neither is passed on as the other as well.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "rivetfall: cannot draw on the page (%s)\n", SDL_GetError());
        return false;
    }
    scale = 1;
    if (!o.display.empty()) return true; // main reads it
    // The part of the viewport that the phone's notch, rounded corners and home bar leave whole
    // (the page's safe rectangle): the screen is that shape, and the page lays it out there.
    const double dpr = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
    const int vw = EM_ASM_INT({
        return Module.rivetfallSafeArea ? Module.rivetfallSafeArea().width : window.innerWidth;
    });
    const int vh = EM_ASM_INT({
        return Module.rivetfallSafeArea ? Module.rivetfallSafeArea().height : window.innerHeight;
    });
    if (vw <= 0 || vh <= vw) { // a desktop browser: the desktop window's shape
        display_w = base_w * 2;
        display_h = base_h * 2;
    } else {
        display_w = static_cast<int>(std::lround(vw * dpr));
        display_h = static_cast<int>(std::lround(vh * dpr));
    }
    return true;
}

int run_web(game& g, mixer_backend& sound, autoplay* player, replay_watch* watch) {
    const int w = g.glob.screen_width, h = g.glob.screen_height;
    // The canvas holds the logical screen pixel for pixel; the page scales it with CSS.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* win = SDL_CreateWindow("Rivetfall", 0, 0, w, h, 0);
    if (!win) {
        std::fprintf(stderr, "rivetfall: cannot draw on the page (%s)\n", SDL_GetError());
        return 1;
    }
    g.browser = std::make_unique<page_browser>(&g.tick_count);
    page = new web_state(g, sound, player, win);
    page->session.watch = watch;
    SDL_SetSurfaceBlendMode(&page->screen.surface(), SDL_BLENDMODE_NONE);
    SDL_AddEventWatch(watch_visibility, page);
    EM_ASM(
        {
            if (Module.rivetfallStarted) Module.rivetfallStarted($0, $1);
        },
        w, h);
    // At the display's rate; main's frame stays as it is and nothing after this runs.
    emscripten_set_main_loop_arg(frame, page, 0, 1);
    return 0;
}

} // namespace rf

// The page's calls into the game. A phone turned to landscape (sideways = 1) pauses a round as a
// hidden tab does; upright again, the pause panel stays until the player resumes.
extern "C" EMSCRIPTEN_KEEPALIVE void rivetfall_page_turned(int sideways) {
    if (!rf::page) return;
    rf::page->sideways = sideways != 0;
    if (rf::page->sideways) rf::request_focus_pause(rf::page->g);
}

// The page's menu opened over the game: a round pauses, as for a hidden tab (a watched one by
// the watch's own pause).
extern "C" EMSCRIPTEN_KEEPALIVE void rivetfall_page_pause() {
    if (!rf::page) return;
    if (rf::replay_watch* w = rf::page->session.watch) {
        if (!w->paused()) w->toggle_pause();
        rf::page->session.redraw = true;
        return;
    }
    rf::request_focus_pause(rf::page->g);
}

// The watch's controls from the page's own buttons (`what`: 1 the pause, 2 the speed's next step;
// 0 changes nothing). The answer is the speed, negative while paused; 0 when no replay is
// watched.
extern "C" EMSCRIPTEN_KEEPALIVE int rivetfall_watch(int what) {
    rf::replay_watch* w = rf::page ? rf::page->session.watch : nullptr;
    if (!w) return 0;
    if (what == 1) w->toggle_pause();
    if (what == 2) w->step_speed();
    if (what != 0) rf::page->session.redraw = true;
    return w->paused() ? -w->speed() : w->speed();
}

// The browser's storage did not keep the save folder (`full`: its quota was reached): saving is
// off for the run, said on the title and on stderr as a write that failed is on a desktop.
extern "C" EMSCRIPTEN_KEEPALIVE void rivetfall_storage_failed(int full, const char* detail) {
    if (!rf::page) return;
    rf::sc_storage_failed(rf::page->g.save, full ? ENOSPC : EIO, detail ? detail : "");
    rf::sc_tell_notices(rf::page->g.save);
}

// A file the player picked to become the save, which the page has put at `path`: read as the
// game reads its save at start, and if it would serve, written over the save file. The answer is
// empty when it replaced the save (the game then runs no more, so that nothing it holds is
// written over the new file; the page reloads), else why it was refused, which changes nothing.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rivetfall_import_save(const char* path) {
    static std::string answer;
    answer.clear();
    if (!rf::page) return answer.assign("the game has not started").c_str();
    rf::save_store& save = rf::page->g.save;
    rf::sc_flush(save);
    if (!save.ini.state().saving()) {
        std::vector<std::string> notices = rf::sc_notices(save);
        return answer.assign(notices.empty() ? "progress is not being saved" : notices.back())
            .c_str();
    }
    rf::file_read r = rf::read_file_bounded(path ? path : "", rf::ini_store::size_limit + 1);
    if (r.result != rf::file_read::outcome::read)
        return answer.assign("it could not be read").c_str();
    answer = rf::sc_import_refusal(r.bytes);
    if (!answer.empty()) return answer.c_str();
    rf::save_writer writer(save.path_for("rivetfall"));
    writer.write(std::move(r.bytes));
    const rf::save_writer::status st = writer.state();
    if (st.failing)
        return answer.assign("it could not be written (")
            .append(rf::error_words(st.error))
            .append(")")
            .c_str();
    rf::page->stopped = true;
    return answer.c_str();
}

// The headless runner's state dump, as text, for the page's tests; it changes nothing.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rivetfall_dump() {
    static std::string text;
    text = rf::page ? rf::json_text(rf::dump_state(rf::page->g)) : std::string("null");
    return text.c_str();
}
