// Fuzzes the save-file reader: arbitrary text through the INI parser and the save operations.
#include "platform/ini_document.hpp"
#include "records/save_file.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    rf::save_store s;
    s.ini.parse(text);
    std::string once = s.ini.document().serialise();

    // What was read is written back and reads the same again: a saved file never changes by
    // being loaded and saved once more. RF_FUZZ_NO_ROUND_TRIP=1 leaves this out, to hunt for
    // crashes past a known round-trip defect.
    static const bool round_trip = !std::getenv("RF_FUZZ_NO_ROUND_TRIP");
    rf::ini_document again;
    again.parse(once);
    if (round_trip && again.serialise() != once) std::abort();

    // Every key reads as a finite number or a text, and the writes the game makes on top of
    // it (increments, texts) leave a store that writes and reads back.
    // The keys come from the text itself so the fuzzer reaches real sections and keys.
    std::size_t start = 0;
    std::string section;
    while (start < text.size()) {
        std::size_t nl = text.find_first_of("\r\n", start);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(start, nl - start);
        start = nl + 1;
        if (line.starts_with('[') && line.find(']') != std::string_view::npos) {
            section = std::string(line.substr(1, line.find(']') - 1));
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key(line.substr(0, eq));
        rf::save_value v = rf::sc_get(s, section, key);
        if (!std::isfinite(v.as_number())) std::abort();
        rf::sc_inc(s, section, key, line.substr(eq + 1));
        rf::sc_set(s, section, key, line.substr(eq + 1));
    }
    std::string written = s.ini.document().serialise();
    rf::ini_document after;
    after.parse(written);
    return 0;
}
