// The browser front end: the window's frame function driven by the page's animation frame.
#pragma once

namespace rf {

class autoplay;
class game;
class mixer_backend;
class replay_watch;
struct run_options;

// Opens SDL's video on the page's canvas and works out the display the game should assume: the
// page's safe rectangle (the viewport less the notch's and the home bar's insets) when it is
// taller than wide (a phone held upright), else the desktop window's 320 x 480 shape. The page
// scales the canvas into that rectangle; the game's scale is 1.
bool web_prepare(const run_options& o, int& display_w, int& display_h, int& scale);
// Hands the game to the page's animation frame and does not return (main's frame and everything
// on it live on, as main never ends). With `watch`, the replay plays instead of the player and the
// page's controls are the watch's (Escape leaves it: the page is told, and goes to its title).
int run_web(game& g, mixer_backend& sound, autoplay* player, replay_watch* watch);

} // namespace rf
