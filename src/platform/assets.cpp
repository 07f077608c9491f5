// Lookup over the generated table of embedded assets.
#include "platform/assets.hpp"

#include <algorithm>

namespace rf::assets {

std::optional<std::string_view> find(std::string_view path) {
    for (std::size_t i = 0; i < generated::table_size; ++i) {
        const entry& e = generated::table[i];
        if (path == e.path) return std::string_view(reinterpret_cast<const char*>(e.data), e.size);
    }
    return std::nullopt;
}

std::vector<std::string_view> list(std::string_view prefix) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < generated::table_size; ++i) {
        std::string_view p = generated::table[i].path;
        if (p.starts_with(prefix)) out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace rf::assets
