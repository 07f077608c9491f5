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

// An input change as a front end delivers it, in logical screen units.
struct input_event {
    enum class type { pointer_down, pointer_move, pointer_up, key_down, key_up } kind;
    int slot = 0;
    double x = 0, y = 0;
    key k = key::count;
};

} // namespace rf
