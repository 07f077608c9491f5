// Renders the game's sound effects (.sfx) and music tracks (.song) from their text descriptions.
// The formats are described in docs/sound.md.
#pragma once

#include <string>
#include <string_view>

#include "platform/audio/sample_buffer.hpp"

namespace rf::audio {

// Every buffer these produce peaks below this level (-1 dBFS), so a 16-bit export never clips.
inline constexpr double max_peak_db = -1.0;

// Parses a description and renders it. On a syntax error returns an empty buffer and sets *error
// (when given) to "NAME line N: message".
sample_buffer synthesize_effect(std::string_view name, std::string_view text, std::string* error);

// Renders exactly one loop of the track; note tails that run past the loop end are wrapped into
// its start so the track repeats without a seam.
sample_buffer synthesize_track(std::string_view name, std::string_view text, std::string* error);

} // namespace rf::audio
