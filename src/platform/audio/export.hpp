// Writes a game's sounds out as WAV files, for listening to and inspecting them.
#pragma once

#include <string>

#include "platform/audio/sample_buffer.hpp"

namespace rf {
struct embedded_assets;
}

namespace rf::audio {

// Writes `b` as a 16-bit PCM mono WAV. Returns false with *error set when the file cannot be
// written.
bool write_wav(const std::string& path, const sample_buffer& b, std::string* error);

// Writes every baked sound of `from` as DIR/NAME.wav (a track as exactly one loop), creating DIR
// if needed; in a build that baked none, every sound rendered from its description. Prints what it
// did; returns 0 on success and 2 (after printing the reason) on failure.
int export_sounds(const std::string& dir, const embedded_assets& from);

} // namespace rf::audio
