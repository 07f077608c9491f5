// A replay's file: one line of JSON (the header, for tools: `head -1`), then the body, the
// inputs by tick and the state digests, compressed with deflate in zlib's format (whose checksum
// guards the body; the header carries none, and what it claims is checked by playing it again).
#pragma once

#include "platform/input.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rf::replay {

// The layout of the file; a reader takes only its own.
constexpr int format_version = 1;
// No round a player plays comes near this: a larger file is refused unread.
constexpr std::size_t max_file_bytes = 16u << 20;

// An input as the engine applied it, in the tick it was applied.
struct event {
    std::uint32_t tick = 0;
    input_event in{input_event::type::pointer_move};
};

// The digest of the simulation's state at the end of a tick.
struct digest {
    std::uint32_t tick = 0;
    std::uint64_t value = 0;
};

struct body {
    std::uint32_t ticks = 0;     // the round's length, from its room start
    std::string start;           // the state the round starts from, as the game put it
    std::vector<event> events;   // in tick order, none after `ticks`
    std::vector<digest> digests; // in tick order, none after `ticks`
};

struct file {
    nlohmann::json header; // an object; its "version" is format_version
    body b;
};

// The file's bytes. `header` must be an object; its "version" and "ticks" are set here. Pointer
// positions on a grid of 1/8 unit (what the front ends hand the game) take a byte or two; any
// other position is kept exactly, in eight bytes.
std::string write_file(nlohmann::json header, const body& b);

// Reads a replay file whole. A file that is not one (too large, no header line, a header that is
// not a JSON object, another format version, a body that does not inflate or fails its
// checksum, records that do not parse, a header that claims other ticks than the body holds)
// gives nothing and `why` in plain words. Inflating never takes more memory than a bound set by
// the file's own size.
std::optional<file> read_file(std::string_view bytes, std::string* why);

} // namespace rf::replay
