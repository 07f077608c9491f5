// Shared by the build-time bake tools: bytes as a C++ string literal, and writing a generated file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace rf::bake {

// Appends `size` bytes as string-literal lines (which the compiler joins into one). A literal
// compiles in a fraction of the time an array of numbers takes; octal escapes are always three
// digits, so no escape can run into the next byte.
inline void append_literal(std::string& out, const unsigned char* data, std::size_t size) {
    constexpr std::size_t per_line = 64;
    char esc[5];
    for (std::size_t i = 0; i < size; i += per_line) {
        out += '"';
        for (std::size_t k = i; k < size && k < i + per_line; ++k) {
            std::snprintf(esc, sizeof esc, "\\%03o", unsigned(data[k]));
            out += esc;
        }
        out += "\"\n";
    }
    if (size == 0) out += "\"\"\n";
}

// Writes `text` to `target` through a temporary, so a failed run leaves no half a file behind.
inline bool write_generated(const std::filesystem::path& target, const std::string& text,
                            const char* tool) {
    const std::filesystem::path temp = target.string() + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary);
        f << text;
        if (!f) {
            std::fprintf(stderr, "%s: cannot write %s\n", tool, temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, target.c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

// Whether `name` can stand in a string literal as it is.
inline bool plain_name(const std::string& name) {
    return !name.empty() && name.find_first_of("\"\\\n") == std::string::npos;
}

} // namespace rf::bake
