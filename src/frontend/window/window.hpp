// The window front end: an SDL window, a fixed 60-tick loop, whole-factor letterboxing.
#pragma once

namespace rf {

class game;
struct run_options;
class autoplay;
class replay_watch;

// Opens the SDL video subsystem and works out the window's scale and the display size the game
// should assume (the window itself, on desktop systems). False, with a message printed, when there
// is no display.
bool window_prepare(const run_options& o, int& display_w, int& display_h, int& scale);
// With `player`, the game plays itself: it queues its input before every tick. With `watch`, the
// replay plays instead of the player, and the window's keys are the watch's.
int run_window(game& g, const run_options& o, int scale, autoplay* player = nullptr,
               replay_watch* watch = nullptr);

} // namespace rf
