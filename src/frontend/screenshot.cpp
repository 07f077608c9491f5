// Screenshots.
#include "frontend/screenshot.hpp"

#include "director/game.hpp"
#include "platform/sdl/software_screen.hpp"

namespace rf {

// Draws the game's logical screen onto an offscreen software surface and writes it to path as PNG,
// reporting SDL's error when the surface cannot be made.
bool write_screenshot(game& g, const std::string& path, std::string* error) {
    software_screen screen(g.glob.screen_width, g.glob.screen_height);
    if (!screen.ok()) {
        if (error) *error = std::string("cannot make a drawing surface: ") + SDL_GetError();
        return false;
    }
    g.draw(screen.target());
    return screen.write_png(path, error);
}

} // namespace rf
