// Fuzzes headless scripts against the real game: a script the parser takes runs with a tick
// budget, its dumps are made and its screenshots drawn but sent nowhere, and the state is dumped
// at the end.
// A first line "#profile NAME" (a comment to the parser) picks the profile; android otherwise.
#include "frontend/runner/dump.hpp"
#include "frontend/runner/script.hpp"
#include "fuzz_game.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<rf::script_command> cmds;
    if (!rf::parse_script(text, cmds, nullptr)) return 0; // refusals are the parser target's
    std::string profile = "android";
    for (const char* p : {"windows", "ios", "linux", "none"})
        if (text.starts_with(std::string("#profile ") + p + "\n")) profile = p;

    rf::fuzz::empty_save_folder();
    auto g = rf::fuzz::start_game(profile);
    rf::script_run how;
    how.write = [](const std::string&, std::string_view, std::string*) { return true; };
    how.encode_shots = false;
    // Long enough for a round to start and end (the intro takes about 400 ticks), short enough
    // for a few runs a second under the sanitizers.
    how.tick_budget = 1500;
    std::string message;
    const int status = rf::run_script(*g, cmds, &message, how);
    // A script ends done, failed or refused, and a failure or refusal names its line.
    if (status < 0 || status > 2) std::abort();
    if (status != 0 && !message.starts_with("script line ")) std::abort();
    // Whatever bytes the script wrote into texts, the dump is valid JSON.
    if (!nlohmann::json::accept(rf::json_text(rf::dump_state(*g)))) std::abort();
    return 0;
}
