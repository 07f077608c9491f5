// Fuzzes the headless script parser with arbitrary script text.
#include "frontend/runner/script.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<rf::script_command> cmds;
    std::string error;
    bool ok = rf::parse_script(text, cmds, &error);
    // A refusal always names its line; an accepted script has no empty command, and every
    // number it kept is finite and within a million of 0 (counts are checked by the runner's
    // own ranges).
    if (!ok && !error.starts_with("script line ")) std::abort();
    for (const auto& c : cmds) {
        if (c.name.empty() || c.line < 1) std::abort();
        for (double v : c.numbers)
            if (!std::isfinite(v) || (std::fabs(v) > 1e6 && c.name != "wait" && c.name != "until"))
                std::abort();
    }
    return 0;
}
