// Read-only access to the assets embedded into the executable at build time.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace rf::assets {

struct entry {
    const char* path; // relative to assets/, with forward slashes
    const unsigned char* data;
    std::size_t size;
};

// The contents of the asset at `path` (for example "sprites/door.sprite"), if there is one.
std::optional<std::string_view> find(std::string_view path);

// Paths of every asset whose path starts with `prefix`, sorted.
std::vector<std::string_view> list(std::string_view prefix);

namespace generated {
extern const entry table[];
extern const std::size_t table_size;
} // namespace generated

} // namespace rf::assets
