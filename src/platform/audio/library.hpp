// Registers a game's sounds with a mixer: the ones baked at build time, or any descriptions
// rendered here (once, cached).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mixer.hpp"
#include "platform/audio/sample_buffer.hpp"
#include "platform/embedded_assets.hpp"

namespace rf::audio {

struct sound_file {
    std::string_view path; // relative to assets/: "sounds/NAME.sfx" or "music/NAME.song"
    std::string_view text;
};

struct rendered_sound {
    std::string name;
    bool is_music = false;
    const sample_buffer* buffer = nullptr; // owned by the render cache; lives for the program
};

// Renders every effect and track among `files` (other paths are skipped). Results are cached by
// path and content, so asking again costs nothing. On an error returns false with *error set.
bool render_files(const std::vector<sound_file>& files, std::vector<rendered_sound>& out,
                  std::string* error);

// The same for every sounds/*.sfx and music/*.song among `from`'s files. The game itself plays
// the baked sounds; this renders the very same descriptions again, for comparing.
bool render_all(const embedded_assets& from, std::vector<rendered_sound>& out, std::string* error);

// Renders `files` and registers them with the mixer, music as music.
bool load_files(mixer& m, const std::vector<sound_file>& files, std::string* error);

// Points the mixer at every baked sound of `from` (nothing is rendered or copied).
void load_all(mixer& m, const embedded_assets& from);

} // namespace rf::audio
