// Headless runner scripts: parsing and running them against the game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

class game;

struct script_command {
    int line = 0;
    std::string name; // wait, down, move, up, tap, key, create, set, until, expect, dump, shot
    std::vector<std::string> args; // the words after the command (a quoted text stays one word)
    // The numbers the parser read and checked, in the order they stand: wait {N}; down, move,
    // up {S, X, Y}; tap {X, Y}; create {X, Y}; until with max {N}. The runner uses these and
    // never reads the words again.
    std::vector<double> numbers;
};

// Parses a whole script; false with *error ("script line N: ...") on the first bad line.
bool parse_script(const std::string& text, std::vector<script_command>& out, std::string* error);

// How a script's outputs leave, and how long it may run.
struct script_run {
    // Writes the bytes of a dump or a screenshot to the file the script names; false with
    // *error naming it. By default the file is written whole or not at all.
    std::function<bool(const std::string& path, std::string_view bytes, std::string* error)> write;
    // False: a shot draws the screen and stops there, with nothing encoded or written (for
    // fuzzing: the drawing is the game's, the PNG encoder a library's that would take most of
    // the time).
    bool encode_shots = true;
    // The most ticks the script may run; past them it stops where it stands, as if it had
    // ended (for fuzzing). Below 0: no limit.
    std::int64_t tick_budget = -1;
};

// Runs the commands. Returns 0 when all ran, 1 when an expect or until failed, 2 on a runtime
// error in a command (a bad path, an unwritable file); *message says which line.
int run_script(game& g, const std::vector<script_command>& cmds, std::string* message,
               const script_run& how = {});

// Runs one tick of the game (the headless runner's tick: the game, then the mixer's time, then a
// piece of the sounds a build did not bake).
void headless_tick(game& g);
// The samples of sound rendered after each headless tick in such a build.
inline constexpr std::size_t headless_sound_slice = 65536;

} // namespace rf
