// Lookup over a table of embedded assets.
#include "platform/assets.hpp"

#include <algorithm>

namespace rf::assets {

// Searches the embedded table from front to back; the contents and paths it returns are views into
// that table, not copies, so they last only as long as the table's data does.
std::optional<std::string_view> find(std::span<const entry> files, std::string_view path) {
    for (const entry& e : files) {
        if (path == e.path) return std::string_view(reinterpret_cast<const char*>(e.data), e.size);
    }
    return std::nullopt;
}

std::vector<std::string_view> list(std::span<const entry> files, std::string_view prefix) {
    std::vector<std::string_view> out;
    for (const entry& e : files) {
        std::string_view p = e.path;
        if (p.starts_with(prefix)) out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace rf::assets
