// The floor of the still-screen figure: a bare SDL program with the game's window (320 x 480 at
// scale 1, the window system's own surface, as the game opens it) that polls its events and
// presents the same picture 60 times a second for SECONDS seconds, and does nothing else.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "rivetfall_window_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("Rivetfall floor", SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, 320, 480, SDL_WINDOW_RESIZABLE);
    SDL_Surface* ws = win ? SDL_GetWindowSurface(win) : nullptr;
    if (!ws) {
        std::fprintf(stderr, "rivetfall_window_floor: no window surface: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 18, 22, 48));
    const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    const Uint64 tick = freq / 60, end = start + static_cast<Uint64>(seconds * freq);
    bool running = true;
    for (Uint64 next = start; running && next < end; next += tick) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) running = false;
        SDL_UpdateWindowSurface(win);
        const Uint64 now = SDL_GetPerformanceCounter();
        if (next + tick > now) SDL_Delay(static_cast<Uint32>((next + tick - now) * 1000 / freq));
    }
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
