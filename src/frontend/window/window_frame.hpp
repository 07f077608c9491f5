// One frame of the window and the state kept between frames (for the desktop loop or a browser).
#pragma once

#include "frontend/window/frame_pacer.hpp"
#include "frontend/window/window_input.hpp"
#include "frontend/window/window_present.hpp"

#include <SDL.h>

namespace rf {

class autoplay;
class game;
class renderer;
class replay_watch;
class software_screen;

struct window_session {
    window_session(game& g, autoplay* player, SDL_Window* win, SDL_Renderer* sdl,
                   SDL_Texture* target, software_screen& screen, renderer& backend, int scale);

    game& g;
    autoplay* player; // with it, the game plays itself
    SDL_Window* win;
    SDL_Renderer* sdl; // the GPU path, or none: the software screen
    renderer& backend; // what the game draws with
    const int w, h;    // the logical screen
    frame_pacer pacer;
    window_presenter presenter;
    window_input input;
    // With it, a replay plays instead of the player: the player's input is not the game's, and
    // the window's keys are the watch's (space pauses, the right arrow steps the speed, Escape
    // leaves).
    replay_watch* watch = nullptr;
    bool watch_checked = false; // the results were held against the replay's at its end
    bool running = true;
    // A frame is drawn only when a tick changed the game or the window needs its picture
    // again: a display faster than 60 Hz would otherwise draw the same frame several times.
    bool redraw = true;
};

// The events so far, the ticks due, and the picture when there is a new one. Returns whether it
// showed a frame (when not, nothing is new until the next tick is due).
bool window_frame(window_session& s);

} // namespace rf
