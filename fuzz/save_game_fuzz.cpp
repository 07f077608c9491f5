// Fuzzes the game's start from a save file: any bytes as rivetfall.vk, then the start-up reads,
// the achievements screen and the shop (which read it too), one round played to its end (which
// adds to the saved counters and writes the file), and the state dump, which must be valid JSON
// whatever the file held.
#include "frontend/runner/dump.hpp"
#include "frontend/runner/script.hpp"
#include "fuzz_game.hpp"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::vector<rf::script_command>& screens_and_a_round() {
    static const std::vector<rf::script_command> cmds = [] {
        std::vector<rf::script_command> c;
        if (!rf::parse_script(
                "wait 2\ncreate achievements_screen 160 160\nshot a.png\n"
                "set control_game.state shop\nwait 130\nshot s.png\n"
                "set camera.y 160\nset player.tutorial 0\nwait 2\n"
                "set player.die 1\nuntil control_game.state == \"game over\" max 30\n",
                c, nullptr))
            std::abort();
        return c;
    }();
    return cmds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rf::fuzz::empty_save_folder();
    {
        std::ofstream out(rf::fuzz::save_folder() / "rivetfall.vk", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    auto g = rf::fuzz::start_game(size > 0 && data[0] == 'w' ? "windows" : "android");
    const std::string before = rf::json_text(rf::dump_state(*g));
    if (!nlohmann::json::accept(before)) std::abort();
    rf::script_run how;
    how.write = [](const std::string&, std::string_view, std::string*) { return true; };
    how.encode_shots = false;
    std::string message;
    if (rf::run_script(*g, screens_and_a_round(), &message, how) > 1) std::abort();
    if (!nlohmann::json::accept(rf::json_text(rf::dump_state(*g)))) std::abort();
    return 0;
}
