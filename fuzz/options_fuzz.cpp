// Fuzzes the command line: the input is split at NUL bytes into the arguments after the name.
#include "frontend/options.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"rivetfall"};
    std::string cur;
    for (std::size_t i = 0; i < size; ++i) {
        // A NUL ends a word even when it is empty, so the parser also meets empty arguments: the
        // bytes a, NUL, NUL, b give "a", "" and "b".
        if (data[i] == 0) {
            words.push_back(cur);
            cur.clear();
        } else {
            cur += static_cast<char>(data[i]);
        }
    }
    if (!cur.empty()) words.push_back(cur);
    // Pointers are taken only once words is complete, since a later push_back could move the
    // strings and leave them dangling. The closing null matches what main receives and is not
    // counted in the size passed on.
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    rf::run_options o;
    int code = rf::parse_options(static_cast<int>(words.size()), argv.data(), o);
    // The parser may return only -1, 0 or 2. Just -1 means the options were accepted, so the
    // ranges are checked for that code alone.
    if (code != -1 && code != 0 && code != 2) std::abort();
    if (code == -1) {
        // Whatever was accepted is within the documented ranges.
        if (o.scale < 0 || o.scale > 16 || o.music_volume < 0 || o.music_volume > 100 ||
            o.sfx_volume < 0 || o.sfx_volume > 100 || o.ticks < 0 ||
            o.ticks > static_cast<long>(rf::max_ticks) || o.ads_ready_after < -1 ||
            o.ads_ready_after > static_cast<long>(rf::max_ticks))
            std::abort();
        // An empty display is skipped; any other accepted text must parse again here, with both
        // sides from 1 to max_display_side.
        int w = 0, h = 0;
        if (!o.display.empty() && (!rf::parse_display(o.display, w, h) || w < 1 || h < 1 ||
                                   w > static_cast<int>(rf::max_display_side) ||
                                   h > static_cast<int>(rf::max_display_side)))
            std::abort();
    }
    return 0;
}
