// Headless runner scripts: parsing and running them against the game.
#pragma once

#include <string>
#include <vector>

namespace rf {

class game;

struct script_command {
    int line = 0;
    std::string name; // wait, down, move, up, tap, key, create, set, until, expect, dump, shot
    std::vector<std::string> args; // the words after the command (a quoted text stays one word)
};

// Parses a whole script; false with *error ("script line N: ...") on the first bad line.
bool parse_script(const std::string& text, std::vector<script_command>& out, std::string* error);

// Runs the commands. Returns 0 when all ran, 1 when an expect or until failed, 2 on a runtime
// error in a command (a bad path, an unwritable file); *message says which line.
int run_script(game& g, const std::vector<script_command>& cmds, std::string* message);

// Runs one tick of the game (the headless runner's tick: the game, then the mixer's time).
void headless_tick(game& g);

} // namespace rf
