// One frame of the window: the events, the ticks real time asks for, and the present.
#include "frontend/window/window_frame.hpp"

#include "frontend/autoplay/autoplay.hpp"
#include "frontend/scores.hpp"
#include "frontend/window/watch_mark.hpp"
#include "replay/replay_watch.hpp"
#include "world/game.hpp"

#include <cstdio>

namespace rf {

window_session::window_session(game& gm, autoplay* ap, SDL_Window* window, SDL_Renderer* gpu,
                               SDL_Texture* target, software_screen& screen, renderer& draw_with,
                               int scale)
    : g(gm), player(ap), win(window), sdl(gpu), backend(draw_with), w(gm.glob.screen_width),
      h(gm.glob.screen_height), presenter(window, gpu, target, screen, w, h, scale) {}

namespace {

// A watched replay's events: the window's own keys (M, F11, Alt+Enter) and the watch's. Nothing
// reaches the game, whose input is the replay's (a focus lost would pause it where the round did
// not pause).
event_outcome watch_event(window_session& s, const SDL_Event& ev) {
    event_outcome out;
    replay_watch& w = *s.watch;
    if (ev.type == SDL_QUIT) out.quit = true;
    if (ev.type == SDL_WINDOWEVENT && (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                       ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                       ev.window.event == SDL_WINDOWEVENT_RESTORED))
        out.picture_lost = true;
    const bool tap = ev.type == SDL_FINGERDOWN ||
                     (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.which != SDL_TOUCH_MOUSEID &&
                      ev.button.button == SDL_BUTTON_LEFT);
    if (tap) w.toggle_pause();
    if (tap || (ev.type == SDL_KEYDOWN && !ev.key.repeat)) s.redraw = true; // the mark, at once
    if (ev.type != SDL_KEYDOWN || ev.key.repeat) return out;
    if (ev.key.keysym.sym == SDLK_F11 ||
        (ev.key.keysym.sym == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT))) {
        const bool fs = SDL_GetWindowFlags(s.win) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(s.win, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return out;
    }
    switch (ev.key.keysym.sym) {
    case SDLK_SPACE:
        w.toggle_pause();
        break;
    case SDLK_RIGHT:
        w.step_speed();
        break;
    case SDLK_ESCAPE:
        out.quit = true;
        break;
    case SDLK_m:
        s.g.sound.toggle_mute();
        break;
    default:
        break;
    }
    return out;
}

// The ticks a watched replay runs this frame: its speed for every tick real time asks for, none
// while paused. At its last recorded tick its results are held against the replay's.
void watch_ticks(window_session& s, int due) {
    replay_watch& w = *s.watch;
    if (w.paused()) return;
    for (int t = due * w.speed(); t > 0; --t) {
        w.before_tick(s.g);
        s.g.tick();
        s.redraw = true;
        if (!s.watch_checked && w.at_end(s.g)) {
            s.watch_checked = true;
            const std::string differs = w.results_differ(s.g);
            if (differs.empty())
                std::printf("rivetfall: the replay played to its end with the results it "
                            "recorded\n");
            else
                std::fprintf(stderr, "rivetfall: the replay did not play as it was recorded: %s\n",
                             differs.c_str());
            std::fflush(stdout);
            break; // the panel comes in at the watched speed's first tick, not eight at once
        }
    }
}

} // namespace

bool window_frame(window_session& s) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        const event_outcome out =
            s.watch ? watch_event(s, ev)
                    : s.input.handle(
                          s.g, window_view{s.win, s.sdl, s.presenter.placement(), s.w, s.h}, ev);
        if (out.quit) s.running = false;
        if (out.picture_lost) {
            s.redraw = true;
            s.presenter.picture_lost();
        }
    }
    if (s.watch) {
        watch_ticks(s, s.pacer.ticks_due());
    } else {
        for (int due = s.pacer.ticks_due(); due > 0; --due) {
            if (s.player) s.player->before_tick(s.g);
            follow_games_backend(s.g);
            s.g.tick();
            s.redraw = true;
        }
    }
    if (!s.redraw) return false;
    s.redraw = false;
    if (s.watch) {
        watch_mark_renderer marked(s.backend, s.g, *s.watch);
        s.presenter.present(s.g, marked);
    } else {
        s.presenter.present(s.g, s.backend);
    }
    return true;
}

} // namespace rf
