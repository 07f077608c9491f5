// The window front end.
#include "frontend/window.hpp"

#include "director/game.hpp"
#include "frontend/autoplay.hpp"
#include "frontend/focus.hpp"
#include "frontend/options.hpp"
#include "frontend/quit_signal.hpp"
#include "platform/mixer_backend.hpp"
#include "platform/sdl/sdl_renderer.hpp"
#include "platform/sdl/software_screen.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace rf {
namespace {

constexpr int base_w = 320, base_h = 480;

// Where the logical screen lands in the window's output pixels.
struct letterbox {
    double scale = 1;
    double x = 0, y = 0;
};

letterbox fit(int out_w, int out_h, int w, int h) {
    double fx = static_cast<double>(out_w) / w, fy = static_cast<double>(out_h) / h;
    double s = std::min(fx, fy);
    if (s >= 1) s = std::floor(s); // whole factors keep the pixels square and sharp
    letterbox lb;
    lb.scale = s;
    lb.x = std::floor((out_w - w * s) / 2);
    lb.y = std::floor((out_h - h * s) / 2);
    return lb;
}

// Copies the parts of the screen its last frame redrew to the window surface, scaled by the
// letterbox, or the whole screen and the bars around it; `shown` receives the window's parts
// that changed (the whole window: one rectangle as big as the surface).
void copy_to_window(SDL_Surface* ws, software_screen& screen, const letterbox& lb, bool whole,
                    std::vector<SDL_Rect>& shown) {
    shown.clear();
    SDL_Surface& src = screen.surface();
    const double s = lb.scale;
    // Parts can be copied alone only where every screen pixel covers whole window pixels.
    if (whole || s != std::floor(s)) {
        SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
        SDL_Rect dst{static_cast<int>(lb.x), static_cast<int>(lb.y),
                     static_cast<int>(std::lround(src.w * s)),
                     static_cast<int>(std::lround(src.h * s))};
        SDL_BlitScaled(&src, nullptr, ws, &dst);
        shown.push_back({0, 0, ws->w, ws->h});
        return;
    }
    const int k = static_cast<int>(s);
    for (const pixel_rect& r : screen.target().redrawn()) {
        SDL_Rect from{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        SDL_Rect to{static_cast<int>(lb.x) + r.x0 * k, static_cast<int>(lb.y) + r.y0 * k,
                    from.w * k, from.h * k};
        if (k == 1)
            SDL_BlitSurface(&src, &from, ws, &to);
        else
            SDL_BlitScaled(&src, &from, ws, &to);
        shown.push_back(to);
    }
}

key key_of(SDL_Keycode k) {
    switch (k) {
    case SDLK_LEFT:
        return key::left;
    case SDLK_RIGHT:
        return key::right;
    case SDLK_SPACE:
        return key::space;
    case SDLK_p:
        return key::p;
    case SDLK_m:
        return key::m;
    case SDLK_ESCAPE:
        return key::escape;
    default:
        return key::count;
    }
}

} // namespace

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
    if (!o.display.empty()) {
        parse_display(o.display, display_w, display_h);
    } else {
        display_w = base_w * scale;
        display_h = base_h * scale;
    }
    return true;
}

int run_window(game& g, const run_options& o, int scale, autoplay* player) {
    const int W = g.glob.screen_width, H = g.glob.screen_height;
    const char* caption = "Rivetfall";
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* win = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       W * scale, H * scale, flags);
    if (!win) {
        std::fprintf(
            stderr,
            "rivetfall: cannot create the window (%s). To run without one, use --headless.\n",
            SDL_GetError());
        return 1;
    }
    SDL_SetWindowMinimumSize(win, W, H);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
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
        sdl = SDL_CreateRenderer(win, -1,
                                 SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                     SDL_RENDERER_TARGETTEXTURE);
        if (!sdl)
            sdl = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!sdl) {
            std::fprintf(stderr, "rivetfall: cannot create a renderer (%s)\n", SDL_GetError());
            SDL_DestroyWindow(win);
            return 1;
        }
        target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, W, H);
        SDL_SetTextureScaleMode(target, SDL_ScaleModeNearest);
    } else {
        // The screen's alpha is what blending left; the window shows its colours only.
        SDL_SetSurfaceBlendMode(&screen.surface(), SDL_BLENDMODE_NONE);
    }
    {
        sdl_renderer gpu_backend(sdl);
        renderer& backend = sdl ? static_cast<renderer&>(gpu_backend) : screen.target();
        // The window surface the screen was last copied to whole; any other is copied whole.
        SDL_Surface* copied_to = nullptr;
        std::vector<SDL_Rect> shown;
        std::map<SDL_FingerID, int> fingers; // touch points in slots 0 to 4
        std::array<bool, input_state::slots> slot_used{};

        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        const double tick_seconds = 1.0 / engine::tick_rate;
        const int max_catch_up = 5;
        Uint64 last = SDL_GetPerformanceCounter();
        double acc = 0;
        bool running = true;
        // A frame is drawn only when a tick changed the game or the window needs its picture
        // again: a display faster than 60 Hz would otherwise draw the same frame several times.
        bool redraw = true;
        // RIVETFALL_FRAME_LOG=FILE records every frame interval (for the performance figures).
        std::FILE* frame_log = nullptr;
        if (const char* path = SDL_getenv("RIVETFALL_FRAME_LOG")) frame_log = std::fopen(path, "w");
        // Kept in memory until the window closes: a write to a busy disk must not be what the
        // log measures. An hour of frames is about 2 MB.
        static std::vector<char> frame_log_buffer(4 << 20);
        if (frame_log)
            std::setvbuf(frame_log, frame_log_buffer.data(), _IOFBF, frame_log_buffer.size());
        Uint64 last_present = 0;
        std::uint64_t handed_before = 0; // save closes handed to the writer, for the frame log
        bool minimised = false, muted_before = false;
        letterbox lb = fit(W * scale, H * scale, W, H);

        // A gamepad stands in for the keys: d-pad or left stick for the arrows, A for space, Start
        // for P.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        std::map<SDL_JoystickID, SDL_GameController*> pads;
        std::array<bool, static_cast<int>(key::count)> pad_keys{};
        auto pad_key = [&](key k, bool down) {
            bool& held = pad_keys[static_cast<std::size_t>(k)];
            if (held == down) return;
            held = down;
            g.queue_input(
                {down ? input_event::type::key_down : input_event::type::key_up, 0, 0, 0, k});
        };
        bool stick_left = false, stick_right = false, dpad_left = false, dpad_right = false;
        auto update_arrows = [&] {
            pad_key(key::left, stick_left || dpad_left);
            pad_key(key::right, stick_right || dpad_right);
        };

        auto output_size = [&](int& ow, int& oh) {
            if (sdl) {
                SDL_GetRendererOutputSize(sdl, &ow, &oh);
            } else if (SDL_Surface* ws = SDL_GetWindowSurface(win)) {
                ow = ws->w;
                oh = ws->h;
            }
        };
        auto to_logical = [&](double wx, double wy, double& lx, double& ly) {
            int ww = 1, wh = 1, ow = 1, oh = 1;
            SDL_GetWindowSize(win, &ww, &wh);
            output_size(ow, oh);
            double px = wx * ow / ww, py = wy * oh / wh; // window points to output pixels (HiDPI)
            lx = (px - lb.x) / lb.scale;
            ly = (py - lb.y) / lb.scale;
            return lx >= 0 && ly >= 0 && lx < W && ly < H;
        };

        while (running && quit_signal() == 0) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                switch (ev.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT: {
                    auto* mb = dynamic_cast<mixer_backend*>(g.sound.backend());
                    Uint8 we = ev.window.event;
                    if (we == SDL_WINDOWEVENT_EXPOSED || we == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        we == SDL_WINDOWEVENT_RESTORED) {
                        redraw = true;
                        copied_to = nullptr;
                    }
                    if (we == SDL_WINDOWEVENT_FOCUS_LOST || we == SDL_WINDOWEVENT_MINIMIZED)
                        request_focus_pause(g);
                    // A minimised game is silent; the player's own mute (M) is kept as it was.
                    if (we == SDL_WINDOWEVENT_MINIMIZED && mb && !minimised) {
                        minimised = true;
                        muted_before = mb->muted();
                        if (!muted_before) mb->toggle_mute();
                    }
                    if ((we == SDL_WINDOWEVENT_RESTORED || we == SDL_WINDOWEVENT_MAXIMIZED) && mb &&
                        minimised) {
                        minimised = false;
                        if (mb->muted() != muted_before) mb->toggle_mute();
                    }
                    break;
                }
                case SDL_KEYDOWN: {
                    bool alt_enter =
                        ev.key.keysym.sym == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT);
                    if (ev.key.keysym.sym == SDLK_F11 || alt_enter) {
                        if (!ev.key.repeat) {
                            bool fs = SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                            SDL_SetWindowFullscreen(win, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                        }
                        break;
                    }
                    if (ev.key.repeat) break;
                    key k = key_of(ev.key.keysym.sym);
                    if (k == key::m)
                        if (auto* mb = dynamic_cast<mixer_backend*>(g.sound.backend()))
                            mb->toggle_mute();
                    if (k != key::count) g.queue_input({input_event::type::key_down, 0, 0, 0, k});
                    break;
                }
                case SDL_KEYUP: {
                    key k = key_of(ev.key.keysym.sym);
                    if (k != key::count) g.queue_input({input_event::type::key_up, 0, 0, 0, k});
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT)
                        break;
                    double lx, ly;
                    bool inside = to_logical(ev.button.x, ev.button.y, lx, ly);
                    if (ev.type == SDL_MOUSEBUTTONDOWN) {
                        if (!inside) break; // a click in the letterbox bars is not a touch
                        g.queue_input({input_event::type::pointer_down, 0, lx, ly, key::count});
                    } else if (g.input.pointer[0].held || !slot_used[0]) {
                        g.queue_input({input_event::type::pointer_up, 0, lx, ly, key::count});
                    }
                    break;
                }
                case SDL_MOUSEMOTION: {
                    if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                    double lx, ly;
                    to_logical(ev.motion.x, ev.motion.y, lx, ly);
                    g.queue_input({input_event::type::pointer_move, 0, lx, ly, key::count});
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED:
                    if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which))
                        pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (auto it = pads.find(ev.cdevice.which); it != pads.end()) {
                        SDL_GameControllerClose(it->second);
                        pads.erase(it);
                        stick_left = stick_right = dpad_left = dpad_right = false;
                        update_arrows();
                        pad_key(key::space, false);
                        pad_key(key::p, false);
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP: {
                    bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
                    switch (ev.cbutton.button) {
                    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                        dpad_left = down;
                        update_arrows();
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                        dpad_right = down;
                        update_arrows();
                        break;
                    case SDL_CONTROLLER_BUTTON_A:
                        pad_key(key::space, down);
                        break;
                    case SDL_CONTROLLER_BUTTON_START:
                        pad_key(key::p, down);
                        break;
                    default:
                        break;
                    }
                    break;
                }
                case SDL_CONTROLLERAXISMOTION:
                    if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                        const int dead_zone = 12000; // about a third of the throw
                        stick_left = ev.caxis.value < -dead_zone;
                        stick_right = ev.caxis.value > dead_zone;
                        update_arrows();
                    }
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    int ww = 1, wh = 1;
                    SDL_GetWindowSize(win, &ww, &wh);
                    double lx, ly;
                    to_logical(ev.tfinger.x * ww, ev.tfinger.y * wh, lx, ly);
                    if (ev.type == SDL_FINGERDOWN) {
                        int slot = -1;
                        for (int s = 0; s < input_state::slots && slot < 0; ++s)
                            if (!slot_used[static_cast<std::size_t>(s)]) slot = s;
                        if (slot < 0) break;
                        slot_used[static_cast<std::size_t>(slot)] = true;
                        fingers[ev.tfinger.fingerId] = slot;
                        g.queue_input({input_event::type::pointer_down, slot, lx, ly, key::count});
                    } else {
                        auto it = fingers.find(ev.tfinger.fingerId);
                        if (it == fingers.end()) break;
                        int slot = it->second;
                        if (ev.type == SDL_FINGERUP) {
                            slot_used[static_cast<std::size_t>(slot)] = false;
                            fingers.erase(it);
                            g.queue_input(
                                {input_event::type::pointer_up, slot, lx, ly, key::count});
                        } else {
                            g.queue_input(
                                {input_event::type::pointer_move, slot, lx, ly, key::count});
                        }
                    }
                    break;
                }
                default:
                    break;
                }
            }

            Uint64 now = SDL_GetPerformanceCounter();
            acc += static_cast<double>(now - last) / freq;
            last = now;
            if (acc > tick_seconds * max_catch_up)
                acc = tick_seconds * max_catch_up; // after a stall
            while (acc >= tick_seconds) {
                if (player) player->before_tick(g);
                g.tick();
                acc -= tick_seconds;
                redraw = true;
            }
            if (!redraw) {
                // Nothing new to show: sleep until the next tick is due (vsync is only a hint on
                // some drivers, and a minimised window does not wait for it).
                double ahead = tick_seconds - acc -
                               static_cast<double>(SDL_GetPerformanceCounter() - last) / freq;
                if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
                continue;
            }
            redraw = false;

            // Measuring smoothness: the interval between frames shown, in microseconds, and
            // how many save closes handed a write over in it (RIVETFALL_FRAME_LOG).
            auto log_frame = [&] {
                if (!frame_log) return;
                Uint64 at = SDL_GetPerformanceCounter();
                std::uint64_t handed = g.save.ini.writer_state().handed;
                if (last_present)
                    std::fprintf(frame_log, "%.0f %llu\n",
                                 static_cast<double>(at - last_present) * 1e6 / freq,
                                 static_cast<unsigned long long>(handed - handed_before));
                last_present = at;
                handed_before = handed;
            };
            if (sdl) {
                SDL_SetRenderTarget(sdl, target);
                g.draw(backend);
                SDL_SetRenderTarget(sdl, nullptr);
                int ow = 1, oh = 1;
                SDL_GetRendererOutputSize(sdl, &ow, &oh);
                lb = fit(ow, oh, W, H);
                SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
                SDL_RenderClear(sdl);
                SDL_FRect dst{static_cast<float>(lb.x), static_cast<float>(lb.y),
                              static_cast<float>(W * lb.scale), static_cast<float>(H * lb.scale)};
                SDL_RenderCopyF(sdl, target, nullptr, &dst);
                SDL_RenderPresent(sdl); // with vsync, returns at the swap
                log_frame();
            } else if (SDL_Surface* ws = SDL_GetWindowSurface(win)) {
                g.draw(backend);
                lb = fit(ws->w, ws->h, W, H);
                copy_to_window(ws, screen, lb, copied_to != ws, shown);
                copied_to = ws;
                if (!shown.empty())
                    SDL_UpdateWindowSurfaceRects(win, shown.data(), static_cast<int>(shown.size()));
                log_frame();
            }
        }
        if (frame_log) std::fclose(frame_log);
        for (auto& [id, pad] : pads)
            SDL_GameControllerClose(pad);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (target) SDL_DestroyTexture(target);
    if (sdl) SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(win);
    return 0;
}

} // namespace rf
