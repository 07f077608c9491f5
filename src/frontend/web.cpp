// The browser front end: the canvas, the page's animation frame, a hidden tab, the page's hooks.
#include "frontend/web.hpp"

#include "frontend/dump.hpp"
#include "frontend/focus.hpp"
#include "frontend/options.hpp"
#include "frontend/window_frame.hpp"
#include "platform/mixer_backend.hpp"
#include "platform/sdl/software_screen.hpp"
#include "world/game.hpp"

#include <SDL.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace rf {
namespace {

constexpr int base_w = 320, base_h = 480;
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
    web_state(game& gm, autoplay* player, SDL_Window* win)
        : g(gm), screen(gm.glob.screen_width, gm.glob.screen_height),
          session(gm, player, win, nullptr, nullptr, screen, screen.target(), 1) {}
    game& g;
    software_screen screen;
    window_session session;
    bool hidden = false;     // the tab is not shown: no tick, no sound
    bool shown_once = false; // the page has been told of the first frame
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
        request_focus_pause(s.g);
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
    if (s.hidden) return;
    auto* mb = dynamic_cast<mixer_backend*>(s.g.sound.backend());
    if (mb) listen_if_heard(*mb);
    const bool drawn = window_frame(s.session);
    if (mb) post_heard(*mb);
    if (drawn && !s.shown_once) {
        s.shown_once = true;
        EM_ASM({
            if (Module.rivetfallFirstFrame) Module.rivetfallFirstFrame();
        });
    }
    // The sounds are rendered here, as the game runs (a sound played before its turn is
    // rendered at once when it is played).
    if (s.shown_once) s.g.sound.render_some(sound_slice);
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
    if (!o.display.empty()) {
        parse_display(o.display, display_w, display_h);
        return true;
    }
    const double dpr = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
    const int vw = EM_ASM_INT({ return window.innerWidth; });
    const int vh = EM_ASM_INT({ return window.innerHeight; });
    if (vw <= 0 || vh <= vw) { // a desktop browser: the desktop window's shape
        display_w = base_w * 2;
        display_h = base_h * 2;
    } else {
        display_w = static_cast<int>(std::lround(vw * dpr));
        display_h = static_cast<int>(std::lround(vh * dpr));
    }
    return true;
}

int run_web(game& g, autoplay* player) {
    const int w = g.glob.screen_width, h = g.glob.screen_height;
    // The canvas holds the logical screen pixel for pixel; the page scales it with CSS.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* win = SDL_CreateWindow("Rivetfall", 0, 0, w, h, 0);
    if (!win) {
        std::fprintf(stderr, "rivetfall: cannot draw on the page (%s)\n", SDL_GetError());
        return 1;
    }
    g.browser = std::make_unique<page_browser>(&g.tick_count);
    page = new web_state(g, player, win);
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

// The headless runner's state dump, as text, for the page's tests; it changes nothing.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rivetfall_dump() {
    static std::string text;
    text = rf::page ? rf::json_text(rf::dump_state(rf::page->g)) : std::string("null");
    return text.c_str();
}
