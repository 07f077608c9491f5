// The save store the game holds: the save folder, the open file and the notices told. The
// operations on it (sc_*, the save bracket) are in records/save_file.hpp.
#pragma once

#include "platform/ini_store.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace rf {

struct save_store {
    std::string dir = "."; // the folder that holds the save file
    ini_store ini;
    std::vector<std::string> told; // the notices already printed on standard error

    std::string path_for(std::string_view base) const {
        std::string p = dir.empty() ? std::string(".") : dir;
        if (p.back() != '/') p += '/';
        return p + std::string(base) + ".vk";
    }
};

} // namespace rf
