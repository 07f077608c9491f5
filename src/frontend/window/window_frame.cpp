// One frame of the window: the events, the ticks real time asks for, and the present.
#include "frontend/window/window_frame.hpp"

#include "frontend/autoplay/autoplay.hpp"
#include "frontend/scores.hpp"
#include "world/game.hpp"

namespace rf {

window_session::window_session(game& gm, autoplay* ap, SDL_Window* window, SDL_Renderer* gpu,
                               SDL_Texture* target, software_screen& screen, renderer& draw_with,
                               int scale)
    : g(gm), player(ap), win(window), sdl(gpu), backend(draw_with), w(gm.glob.screen_width),
      h(gm.glob.screen_height), presenter(window, gpu, target, screen, w, h, scale) {}

bool window_frame(window_session& s) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        const event_outcome out =
            s.input.handle(s.g, window_view{s.win, s.sdl, s.presenter.placement(), s.w, s.h}, ev);
        if (out.quit) s.running = false;
        if (out.picture_lost) {
            s.redraw = true;
            s.presenter.picture_lost();
        }
    }
    for (int due = s.pacer.ticks_due(); due > 0; --due) {
        if (s.player) s.player->before_tick(s.g);
        follow_games_backend(s.g);
        s.g.tick();
        s.redraw = true;
    }
    if (!s.redraw) return false;
    s.redraw = false;
    s.presenter.present(s.g, s.backend);
    return true;
}

} // namespace rf
