// Pointer slots and keys as the game sees them in one tick.
#pragma once

#include <array>
#include <string_view>

namespace rf {

struct pointer_slot {
    bool held = false;
    bool went_down = false; // in this tick
    bool went_up = false;   // in this tick
    double x = 0, y = 0;    // room units
};

enum class key { left, right, space, p, m, escape, count };

// Parses "left", "right", "space", "p" (and the window's extra keys); returns key::count if
// unknown.
key key_from_name(std::string_view name);

struct input_state {
    static constexpr int slots = 5;
    std::array<pointer_slot, slots> pointer{};
    std::array<bool, static_cast<int>(key::count)> key_held{};
    std::array<bool, static_cast<int>(key::count)> key_pressed{};
    std::array<bool, static_cast<int>(key::count)> key_released{};

    bool held(key k) const { return key_held[static_cast<int>(k)]; }
    bool pressed(key k) const { return key_pressed[static_cast<int>(k)]; }
    bool released(key k) const { return key_released[static_cast<int>(k)]; }

    // Forgets this tick's edges; held state and positions carry on.
    void clear_edges() {
        for (auto& p : pointer)
            p.went_down = p.went_up = false;
        key_pressed.fill(false);
        key_released.fill(false);
    }
};

// What the simulation hears from outside besides the player's hands: a front end posts it
// (engine::post_outside) and the tick applies it with the rest of the input, so that a replay
// holds it and every tick reads one answer.
enum class outside {
    focus_lost, // the window lost focus, was minimised, the tab hidden, the phone turned
    games_service_available,   // the games service answers again
    games_service_unavailable, // it stopped answering
    count
};

// An input change as a front end delivers it, in logical screen units. An `outside` event names
// what came in by its slot (an `outside` value) and carries no position.
struct input_event {
    enum class type { pointer_down, pointer_move, pointer_up, key_down, key_up, outside } kind;
    int slot = 0;
    double x = 0, y = 0;
    key k = key::count;
};

} // namespace rf
