// Read-only access to the text assets a game embeds into its executable at build time.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace rf::assets {

struct entry {
    const char* path; // relative to assets/, with forward slashes
    const unsigned char* data;
    std::size_t size;
};

// The contents of the asset among `files` at `path` (for example "rooms/game.room"), if there is
// one.
std::optional<std::string_view> find(std::span<const entry> files, std::string_view path);

// Paths of every asset among `files` whose path starts with `prefix`, sorted.
std::vector<std::string_view> list(std::span<const entry> files, std::string_view prefix);

} // namespace rf::assets
