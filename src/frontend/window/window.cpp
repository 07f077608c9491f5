// The window front end: the window and its renderer made, the desktop loop, and the window closed.
#include "frontend/window/window.hpp"

#include "frontend/options.hpp"
#include "frontend/quit_signal.hpp"
#include "frontend/window/window_browser.hpp"
#include "frontend/window/window_frame.hpp"
#include "platform/sdl/png_surface.hpp"
#include "platform/sdl/sdl_renderer.hpp"
#include "platform/sdl/software_screen.hpp"
#include "world/game.hpp"
#include "world/globals.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace rf {
namespace {

constexpr int base_w = screen_width_units, base_h = windows_screen_height;

} // namespace

// cmake/install.cmake gives the installed pages' folder; a build without install rules (the
// browser's, which opens no window of this kind) has no installed pages.
#ifndef RF_INSTALLED_PAGES
#define RF_INSTALLED_PAGES "."
#endif

#if defined(RF_WINDOW_ICON)
namespace generated {
// The 64 px desktop icon (tools/make_icons.py), embedded by cmake/install.cmake.
extern const unsigned char window_icon_png[];
extern const std::size_t window_icon_png_size;
} // namespace generated
#endif

bool window_prepare(const run_options& o, int& display_w, int& display_h, int& scale) {
    // SIGINT and SIGTERM are the game's own (frontend/quit_signal): the save catches up first.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr,
                     "rivetfall: cannot open a window (%s).\n"
                     "Is there a display? To run without one, use --headless.\n",
                     SDL_GetError());
        return false;
    }
    // SDL falls back to drawing off screen when there is no display; nobody would see that window.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        std::fprintf(stderr, "rivetfall: cannot open a window: there is no display.\n"
                             "To run without one, use --headless.\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_Rect usable{0, 0, 1280, 720};
    SDL_GetDisplayUsableBounds(0, &usable);
    int fit_scale = std::max(1, std::min((usable.w - 16) / base_w, (usable.h - 64) / base_h));
    scale = o.scale > 0 ? o.scale : fit_scale;
    // A --display given is main's to read; without one the window is the display.
    if (o.display.empty()) {
        display_w = base_w * scale;
        display_h = base_h * scale;
    }
    return true;
}

namespace {

// The game's window, or none with a message.
SDL_Window* create_window(const run_options& o, int w, int h, int scale) {
    const char* caption = "Rivetfall";
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* win = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       w * scale, h * scale, flags);
    if (!win) {
        std::fprintf(
            stderr,
            "rivetfall: cannot create the window (%s). To run without one, use --headless.\n",
            SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(win, w, h);
#if defined(RF_WINDOW_ICON)
    // The same picture as the installed icons, so that the task bar shows the game's face.
    if (SDL_Surface* icon =
            png_surface(generated::window_icon_png, generated::window_icon_png_size)) {
        SDL_SetWindowIcon(win, icon);
        SDL_FreeSurface(icon);
    }
#endif
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    return win;
}

// The GPU path: SDL's renderer drawing into a target texture of the logical screen's size.
// False, with a message, when there is no renderer at all.
bool open_gpu_path(SDL_Window* win, int w, int h, SDL_Renderer*& sdl, SDL_Texture*& target) {
    sdl = SDL_CreateRenderer(
        win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!sdl) sdl = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!sdl) {
        std::fprintf(stderr, "rivetfall: cannot create a renderer (%s)\n", SDL_GetError());
        return false;
    }
    target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_SetTextureScaleMode(target, SDL_ScaleModeNearest);
    return true;
}

} // namespace

int run_window(game& g, const run_options& o, int scale, autoplay* player, replay_watch* watch) {
    const int W = g.glob.screen_width, H = g.glob.screen_height;
    SDL_Window* win = create_window(o, W, H, scale);
    if (!win) return 1;
    // The game's own pages: beside the executable in a build folder, or where the install put
    // them (RF_INSTALLED_PAGES, relative to the installed executable).
    g.browser = std::make_unique<window_browser>(&g.tick_count,
                                                 std::vector<std::string>{".", RF_INSTALLED_PAGES});
    // The logical screen is drawn in software, as for screenshots, and only the parts of it that
    // changed are copied to the window: a busy frame of the game costs well under a millisecond
    // that way, where a GPU driver emulated on the CPU spends many. With --gpu, or where the
    // window gives no surface to copy to, SDL's renderer draws it into a texture instead, with
    // vsync where the driver has it. The surface is the window system's own: SDL would
    // otherwise put a GPU texture behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    software_screen screen(W, H);
    SDL_Renderer* sdl = nullptr;
    SDL_Texture* target = nullptr;
    if (o.gpu || !screen.ok() || !SDL_GetWindowSurface(win)) {
        if (!open_gpu_path(win, W, H, sdl, target)) {
            SDL_DestroyWindow(win);
            return 1;
        }
    } else {
        // The screen's alpha is what blending left; the window shows its colours only.
        SDL_SetSurfaceBlendMode(&screen.surface(), SDL_BLENDMODE_NONE);
    }
    {
        sdl_renderer gpu_backend(sdl);
        renderer& backend = sdl ? static_cast<renderer&>(gpu_backend) : screen.target();
        window_session s(g, player, win, sdl, target, screen, backend, scale);
        s.watch = watch;
        while (s.running && quit_signal() == 0)
            if (!window_frame(s)) s.pacer.sleep_until_next_tick();
    }
    if (target) SDL_DestroyTexture(target);
    if (sdl) SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(win);
    return 0;
}

} // namespace rf
