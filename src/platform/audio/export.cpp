// WAV export of the game's sounds.
#include "platform/audio/export.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/audio/library.hpp"

namespace rf::audio {
namespace {

void put16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v & 0xffff));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

void put_tag(std::vector<unsigned char>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

} // namespace

bool write_wav(const std::string& path, const sample_buffer& b, std::string* error) {
    const auto data_bytes = std::uint32_t(b.samples.size() * 2);
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + data_bytes);
    put_tag(bytes, "RIFF");
    put32(bytes, 36 + data_bytes);
    put_tag(bytes, "WAVE");
    put_tag(bytes, "fmt ");
    put32(bytes, 16);
    put16(bytes, 1); // PCM
    put16(bytes, 1); // mono
    put32(bytes, std::uint32_t(b.rate));
    put32(bytes, std::uint32_t(b.rate * 2));
    put16(bytes, 2);
    put16(bytes, 16);
    put_tag(bytes, "data");
    put32(bytes, data_bytes);
    for (float s : b.samples) {
        const double v = std::clamp(double(s), -1.0, 1.0) * 32767.0;
        put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v))));
    }

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int write_errno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!wrote || !closed) {
        if (error)
            *error = "cannot write " + path + ": " + std::strerror(wrote ? errno : write_errno);
        return false;
    }
    return true;
}

int export_sounds(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "rivetfall: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 2;
    }
    std::string error;
    std::vector<rendered_sound> sounds;
    if (!render_all(sounds, &error)) {
        std::fprintf(stderr, "rivetfall: %s\n", error.c_str());
        return 2;
    }
    if (sounds.empty()) {
        std::fprintf(stderr, "rivetfall: no sounds among the embedded assets\n");
        return 2;
    }
    for (const rendered_sound& s : sounds) {
        const std::string path = (std::filesystem::path(dir) / (s.name + ".wav")).string();
        if (!write_wav(path, *s.buffer, &error)) {
            std::fprintf(stderr, "rivetfall: %s\n", error.c_str());
            return 2;
        }
        std::printf("%s  %.3f s%s\n", path.c_str(), s.buffer->seconds(),
                    s.is_music ? " (loop)" : "");
    }
    return 0;
}

} // namespace rf::audio
