// WAV export of the game's sounds.
#include "platform/audio/export.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/audio/sound_library.hpp"
#include "platform/embedded_assets.hpp"
#include "platform/files.hpp"
#include "platform/num.hpp"

namespace rf::audio {
namespace {

using wav_header = std::array<unsigned char, 44>;

// Writes the game's sounds as 16-bit mono WAV files. export_sounds takes the baked samples, or
// renders them when there are none, and puts a 44-byte header in front of each; write_wav does the
// same for one buffer of float samples. The put helpers write at a pointer and move it on, so the
// order of calls is the layout of the file, low byte first on every machine.
void put16(unsigned char*& p, std::uint16_t v) {
    *p++ = static_cast<unsigned char>(v & 0xff);
    *p++ = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char*& p, std::uint32_t v) {
    put16(p, static_cast<std::uint16_t>(v & 0xffff));
    put16(p, static_cast<std::uint16_t>(v >> 16));
}

// Copies exactly four characters, without the terminating zero.
void put_tag(unsigned char*& p, const char* tag) {
    p = std::copy(tag, tag + 4, p);
}

// The RIFF header of a 16-bit PCM mono WAV of `frames` samples.
wav_header header_of(std::size_t frames, int rate) {
    const auto data_bytes = std::uint32_t(frames * 2);
    wav_header h{};
    unsigned char* p = h.data();
    put_tag(p, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 1000 frames
    // make 2000 data bytes and a size of 2036.
    put32(p, 36 + data_bytes);
    put_tag(p, "WAVE");
    put_tag(p, "fmt ");
    put32(p, 16);
    put16(p, 1); // PCM
    put16(p, 1); // mono
    put32(p, std::uint32_t(rate));
    // Bytes per second, at two bytes a sample: a rate of 44100 gives 88200.
    put32(p, std::uint32_t(rate * 2));
    put16(p, 2);
    put16(p, 16);
    put_tag(p, "data");
    put32(p, data_bytes);
    return h;
}

// Writes the header and then `size` bytes of 16-bit little-endian samples, whole or not at all.
bool write_file(const std::string& path, const wav_header& header, const unsigned char* data,
                std::size_t size, std::string* error) {
    std::string why;
    if (write_whole_file(
            path,
            {std::string_view(reinterpret_cast<const char*>(header.data()), header.size()),
             std::string_view(reinterpret_cast<const char*>(data), size)},
            &why))
        return true;
    if (error) *error = "cannot write " + why;
    return false;
}

} // namespace

bool write_wav(const std::string& path, const sample_buffer& b, std::string* error) {
    std::vector<unsigned char> data(b.samples.size() * 2);
    unsigned char* p = data.data();
    for (float s : b.samples)
        put16(p, static_cast<std::uint16_t>(to_pcm16(s)));
    return write_file(path, header_of(b.samples.size(), b.rate), data.data(), data.size(), error);
}

int export_sounds(const std::string& dir, const embedded_assets& from) {
    std::error_code ec;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "rivetfall: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 2;
    }
    // The samples are already 16-bit little-endian: they go into the file as they are.
    std::string error;
    std::vector<baked_sound> sounds(from.sounds.begin(), from.sounds.end());
    // Declared outside the branch because the entries collected below only point at names and
    // samples; it has to outlive the writing loop.
    sound_library rendered;
    if (sounds.empty()) {
        rendered.list(from);
        // Renders until a call returns 0, adding each finished sound to the same list the baked
        // ones would fill.
        while (rendered.render_some(static_cast<std::size_t>(-1), [&](const ready_sound& r) {
            sounds.push_back({r.name.c_str(), r.is_music, r.rate, r.pcm.data(), r.frames()});
        }) != 0) {
        }
    }
    if (sounds.empty()) {
        std::fprintf(stderr, "rivetfall: no sounds among the embedded assets\n");
        return 2;
    }
    for (const baked_sound& s : sounds) {
        const std::string path =
            (std::filesystem::path(dir) / (std::string(s.name) + ".wav")).string();
        // The first failure ends the export; files written before it stay in the folder.
        if (!write_file(path, header_of(s.frames, s.rate), s.pcm, 2 * s.frames, &error)) {
            std::fprintf(stderr, "rivetfall: %s\n", error.c_str());
            return 2;
        }
        // The length is frames over rate, so 22050 frames at 44100 print as 0.500; a rate of 0
        // prints 0.000 instead of dividing by it.
        std::printf("%s  %s s%s\n", path.c_str(),
                    num::to_fixed(s.rate > 0 ? double(s.frames) / s.rate : 0.0, 3).c_str(),
                    s.is_music ? " (loop)" : "");
    }
    return 0;
}

} // namespace rf::audio
