// The floor of the cost figures: SDL's software renderer on a 320 x 480 screen, as the game's
// software drawing opens it, clearing and presenting FRAMES frames and nothing else.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    long frames = argc > 1 ? std::atol(argv[1]) : 1;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 480, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!r) {
        std::fprintf(stderr, "rivetfall_floor: no software renderer: %s\n", SDL_GetError());
        return 1;
    }
    for (long i = 0; i < frames; ++i) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    SDL_Quit();
    return 0;
}
