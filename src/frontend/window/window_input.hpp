// The window's events: keys, mouse, touch and gamepads turned into the game's input events.
#pragma once

#include "frontend/window/window_present.hpp"
#include "platform/input.hpp"

#include <SDL.h>

#include <array>
#include <map>

namespace rf {

class game;

// The window as the events see it: where a point of the window lands on the logical screen.
struct window_view {
    SDL_Window* win = nullptr;
    SDL_Renderer* sdl = nullptr; // the GPU path's renderer, or none
    letterbox lb;
    int w = 0, h = 0; // the logical screen
};

// What an event asks of the frame beyond the game's input.
struct event_outcome {
    bool quit = false;
    bool picture_lost = false; // the window must be drawn again, whole
};

class window_input {
  public:
    // Opens the gamepad subsystem; plugged pads arrive as events.
    window_input();
    ~window_input();
    window_input(const window_input&) = delete;
    window_input& operator=(const window_input&) = delete;

    event_outcome handle(game& g, const window_view& view, const SDL_Event& ev);

  private:
    void window_event(game& g, Uint8 we, event_outcome& out);
    void key_down(game& g, SDL_Window* win, const SDL_KeyboardEvent& k);
    void mouse_button(game& g, const window_view& view, const SDL_Event& ev);
    void finger(game& g, const window_view& view, const SDL_Event& ev);
    void pad_button(game& g, const SDL_ControllerButtonEvent& b, bool down);
    // A gamepad stands in for the keys: d-pad or left stick for the arrows, A for space, Start
    // for P.
    void pad_key(game& g, key k, bool down);
    void update_arrows(game& g);

    std::map<SDL_FingerID, int> fingers_; // touch points in slots 0 to 4
    std::array<bool, input_state::slots> slot_used_{};
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::array<bool, static_cast<int>(key::count)> pad_keys_{};
    bool stick_left_ = false, stick_right_ = false, dpad_left_ = false, dpad_right_ = false;
};

} // namespace rf
