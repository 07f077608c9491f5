// Fuzzes the headless script parser with arbitrary script text.
#include "frontend/script.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<rf::script_command> cmds;
    std::string error;
    bool ok = rf::parse_script(text, cmds, &error);
    // A refusal always names its line; an accepted script has no empty command.
    if (!ok && !error.starts_with("script line ")) std::abort();
    for (const auto& c : cmds)
        if (c.name.empty() || c.line < 1) std::abort();
    return 0;
}
