// Screenshots.
#include "frontend/runner/screenshot.hpp"

#include "platform/sdl/software_screen.hpp"
#include "world/game.hpp"

namespace rf {

bool screenshot_png(game& g, std::string* out, std::string* error) {
    // The game's screen is 320 units wide and at most 768 high; a script can write anything into
    // the two globals, and a screen of thousands of units a side is never the game's.
    const int w = g.glob.screen_width, h = g.glob.screen_height;
    if (w < 1 || h < 1 || w > 4096 || h > 4096) {
        if (error)
            *error = "cannot draw a screen of " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    software_screen screen(w, h);
    if (!screen.ok()) {
        if (error) *error = std::string("cannot make a drawing surface: ") + SDL_GetError();
        return false;
    }
    g.draw(screen.target());
    return !out || screen.encode_png(*out, error);
}

} // namespace rf
