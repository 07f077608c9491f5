// The watched replay's mark: "REPLAY" and the speed, or "PAUSED", at the foot of the screen.
#include "frontend/window/watch_mark.hpp"

#include "platform/canvas.hpp"
#include "replay/replay_watch.hpp"
#include "world/game.hpp"
#include "world/palette.hpp"

#include <string>
#include <utility>

namespace rf {

void watch_mark_renderer::end_frame() {
    // The screen's own units, whatever the game's camera looks at.
    camera screen;
    screen.w = g_.glob.screen_width;
    screen.h = g_.glob.screen_height;
    canvas c(inner_, screen, g_.sprites);
    c.set_font("ui_smaller");
    c.h = halign::left;
    c.v = valign::bottom;
    const std::string label =
        watch_.paused()
            ? std::string("REPLAY  PAUSED")
            : std::string("REPLAY  ").append(std::to_string(watch_.speed())).append("X");
    const double x = 8, y = screen.h - 8;
    // The HUD's way of reading on any background: a pale rim around green letters.
    c.draw_color = hud_rim;
    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, 1}, {0, -1}})
        c.text(x + dx, y + dy, label);
    c.draw_color = watch_.paused() ? black : game_green;
    c.text(x, y, label);
    inner_.end_frame();
}

} // namespace rf
