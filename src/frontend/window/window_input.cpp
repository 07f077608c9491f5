// The window's events: pointers through the letterbox, touch slots, gamepads as keys, window keys.
#include "frontend/window/window_input.hpp"

#include "frontend/focus.hpp"
#include "world/game.hpp"

namespace rf {
namespace {

// key::count stands for "no game key", and callers test for it before they queue anything.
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

// Leaves ow and oh as the caller set them when there is neither a renderer nor a window surface,
// so they must come in initialised.
void output_size(const window_view& v, int& ow, int& oh) {
    if (v.sdl) {
        SDL_GetRendererOutputSize(v.sdl, &ow, &oh);
    } else if (SDL_Surface* ws = SDL_GetWindowSurface(v.win)) {
        ow = ws->w;
        oh = ws->h;
    }
}

// A point of the window in logical screen units; false outside the screen (in the bars).
bool to_logical(const window_view& v, double wx, double wy, double& lx, double& ly) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(v.win, &ww, &wh);
    output_size(v, ow, oh);
    double px = wx * ow / ww, py = wy * oh / wh; // window points to output pixels (HiDPI)
    // Takes off the bar, then the scale: at x = 100 in a 640-point window with 1280 output pixels,
    // px is 200, and with a bar of 40 and a scale of 2, lx is 80. Both results are written even
    // for a point in the bars, because moves and releases out there still need a position.
    lx = (px - v.lb.x) / v.lb.scale;
    ly = (py - v.lb.y) / v.lb.scale;
    return lx >= 0 && ly >= 0 && lx < v.w && ly < v.h;
}

} // namespace

window_input::window_input() {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

window_input::~window_input() {
    // The pads are closed while their subsystem is still up.
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Queues an event only when the key's state changes, so a stream of stick motions past the dead
// zone gives one key_down. The held states are shared by all the pads.
void window_input::pad_key(game& g, key k, bool down) {
    bool& held = pad_keys_[static_cast<std::size_t>(k)];
    if (held == down) return;
    held = down;
    g.queue_input({down ? input_event::type::key_down : input_event::type::key_up, 0, 0, 0, k});
}

// Either source holds the arrow: letting go of the d-pad while the stick still points left queues
// no key_up.
void window_input::update_arrows(game& g) {
    pad_key(g, key::left, stick_left_ || dpad_left_);
    pad_key(g, key::right, stick_right_ || dpad_right_);
}

void window_input::window_event(game& g, Uint8 we, event_outcome& out) {
    if (we == SDL_WINDOWEVENT_EXPOSED || we == SDL_WINDOWEVENT_SIZE_CHANGED ||
        we == SDL_WINDOWEVENT_RESTORED)
        out.picture_lost = true;
    if (we == SDL_WINDOWEVENT_FOCUS_LOST || we == SDL_WINDOWEVENT_MINIMIZED) request_focus_pause(g);
    // Losing the focus alone leaves the sound's state as it is; only minimizing marks the window
    // out of sight, and restoring or maximizing undoes it.
    if (we == SDL_WINDOWEVENT_MINIMIZED) g.sound.set_out_of_sight(true);
    if (we == SDL_WINDOWEVENT_RESTORED || we == SDL_WINDOWEVENT_MAXIMIZED)
        g.sound.set_out_of_sight(false);
}

void window_input::key_down(game& g, SDL_Window* win, const SDL_KeyboardEvent& k) {
    bool alt_enter = k.keysym.sym == SDLK_RETURN && (k.keysym.mod & KMOD_ALT);
    if (k.keysym.sym == SDLK_F11 || alt_enter) {
        // Holding the shortcut sends repeats, which would flip the window back and forth; they are
        // swallowed here.
        if (!k.repeat) {
            // SDL's desktop fullscreen flag includes the plain fullscreen bit, so this is true in
            // either mode.
            bool fs = SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(win, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        return;
    }
    if (k.repeat) return;
    key gk = key_of(k.keysym.sym);
    // M mutes at once, outside the tick, and is still queued below as a key.
    if (gk == key::m) g.sound.toggle_mute();
    if (gk != key::count) g.queue_input({input_event::type::key_down, 0, 0, 0, gk});
}

void window_input::mouse_button(game& g, const window_view& view, const SDL_Event& ev) {
    // SDL also reports touches as mouse events under this id. finger() already queues them, so
    // taking these too would count a touch twice.
    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
    double lx, ly;
    bool inside = to_logical(view, ev.button.x, ev.button.y, lx, ly);
    if (ev.type == SDL_MOUSEBUTTONDOWN) {
        if (!inside) return; // a click in the letterbox bars is not a touch
        g.queue_input({input_event::type::pointer_down, 0, lx, ly, key::count});
    } else if (g.input.pointer[0].held || !slot_used_[0]) {
        // Unlike a press, a release counts in the bars as well, so that a drag begun on the screen
        // can end there.
        g.queue_input({input_event::type::pointer_up, 0, lx, ly, key::count});
    }
}

void window_input::finger(game& g, const window_view& view, const SDL_Event& ev) {
    int ww = 1, wh = 1;
    // SDL gives finger positions as fractions of the window, and to_logical wants window points:
    // 0.5 across a 640-point window is 320.
    SDL_GetWindowSize(view.win, &ww, &wh);
    double lx, ly;
    to_logical(view, ev.tfinger.x * ww, ev.tfinger.y * wh, lx, ly);
    if (ev.type == SDL_FINGERDOWN) {
        int slot = -1;
        // Takes the lowest free slot: with fingers in 0 and 1, lifting the first makes the next
        // touch use 0 again. When all are taken, the touch is dropped.
        for (int s = 0; s < input_state::slots && slot < 0; ++s)
            if (!slot_used_[static_cast<std::size_t>(s)]) slot = s;
        if (slot < 0) return;
        slot_used_[static_cast<std::size_t>(slot)] = true;
        fingers_[ev.tfinger.fingerId] = slot;
        g.queue_input({input_event::type::pointer_down, slot, lx, ly, key::count});
        return;
    }
    auto it = fingers_.find(ev.tfinger.fingerId);
    // A finger that found no slot has no entry, so its moves and its release are ignored too.
    if (it == fingers_.end()) return;
    // Copied out because the erase below invalidates the iterator, and the slot is still needed
    // for the event.
    int slot = it->second;
    if (ev.type == SDL_FINGERUP) {
        slot_used_[static_cast<std::size_t>(slot)] = false;
        fingers_.erase(it);
        g.queue_input({input_event::type::pointer_up, slot, lx, ly, key::count});
    } else {
        g.queue_input({input_event::type::pointer_move, slot, lx, ly, key::count});
    }
}

// The d-pad goes through update_arrows because the stick shares its keys; A and Start have no
// second source.
void window_input::pad_button(game& g, const SDL_ControllerButtonEvent& b, bool down) {
    switch (b.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        dpad_left_ = down;
        update_arrows(g);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        dpad_right_ = down;
        update_arrows(g);
        break;
    case SDL_CONTROLLER_BUTTON_A:
        pad_key(g, key::space, down);
        break;
    case SDL_CONTROLLER_BUTTON_START:
        pad_key(g, key::p, down);
        break;
    default:
        break;
    }
}

event_outcome window_input::handle(game& g, const window_view& view, const SDL_Event& ev) {
    event_outcome out;
    switch (ev.type) {
    case SDL_QUIT:
        out.quit = true;
        break;
    case SDL_WINDOWEVENT:
        window_event(g, ev.window.event, out);
        break;
    case SDL_KEYDOWN:
        key_down(g, view.win, ev.key);
        break;
    case SDL_KEYUP: {
        key k = key_of(ev.key.keysym.sym);
        if (k != key::count) g.queue_input({input_event::type::key_up, 0, 0, 0, k});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        mouse_button(g, view, ev);
        break;
    case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        double lx, ly;
        to_logical(view, ev.motion.x, ev.motion.y, lx, ly);
        g.queue_input({input_event::type::pointer_move, 0, lx, ly, key::count});
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // For an added pad, which is a device index; for a removed one it is the instance id. The
        // map is keyed by the instance id so that removal can find the pad.
        if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which))
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(ev.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            // An unplugged pad sends no releases, so its keys are let go here. pad_key queues a
            // key_up just for those that were held. The flags are not kept per pad, so this clears
            // what another pad was holding as well.
            stick_left_ = stick_right_ = dpad_left_ = dpad_right_ = false;
            update_arrows(g);
            pad_key(g, key::space, false);
            pad_key(g, key::p, false);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        pad_button(g, ev.cbutton, ev.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            const int dead_zone = 12000; // about a third of the throw
            // Both flags are set on each motion: -15000 holds left, and a return to -5000 clears
            // both and releases the arrow.
            stick_left_ = ev.caxis.value < -dead_zone;
            stick_right_ = ev.caxis.value > dead_zone;
            update_arrows(g);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        finger(g, view, ev);
        break;
    default:
        break;
    }
    return out;
}

} // namespace rf
