// The window's present: the logical screen copied to the window, letterboxed, and the frame log.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace rf {

class game;
class renderer;
class software_screen;

// Where the logical screen lands in the window's output pixels.
struct letterbox {
    double scale = 1;
    double x = 0, y = 0;
};

// The largest whole factor of (w, h) that fits the output (or the fraction under 1), centred.
letterbox fit(int out_w, int out_h, int w, int h);

class window_presenter {
  public:
    // `sdl` and `target` draw through the GPU; without them the software `screen` is copied to
    // the window surface.
    window_presenter(SDL_Window* win, SDL_Renderer* sdl, SDL_Texture* target,
                     software_screen& screen, int w, int h, int scale);
    ~window_presenter();
    window_presenter(const window_presenter&) = delete;
    window_presenter& operator=(const window_presenter&) = delete;

    // Draws the game and shows it in the window.
    void present(game& g, renderer& backend);
    // The window lost its picture: the next present copies the whole screen.
    void picture_lost() { copied_to_ = nullptr; }
    const letterbox& placement() const { return lb_; }

  private:
    void log_frame(game& g);

    SDL_Window* win_;
    SDL_Renderer* sdl_;
    SDL_Texture* target_;
    software_screen& screen_;
    int w_, h_;
    letterbox lb_;
    // The window surface the screen was last copied to whole; any other is copied whole.
    SDL_Surface* copied_to_ = nullptr;
    std::vector<SDL_Rect> shown_;
    // RIVETFALL_FRAME_LOG=FILE records every frame interval (for the performance figures).
    std::FILE* frame_log_ = nullptr;
    double freq_;
    Uint64 last_present_ = 0;
    std::uint64_t handed_before_ = 0; // save closes handed to the writer, for the frame log
};

} // namespace rf
