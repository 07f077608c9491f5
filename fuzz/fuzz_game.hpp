// What the fuzz targets that run the real game share: a save folder of the process's own and a
// game made the way the headless runner makes it.
#pragma once

#include "world/game.hpp"
#include "kinds.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace rf::fuzz {

// A fresh folder for this process, emptied before each input so that a finding replays from its
// input alone; removed at exit. On a memory-backed folder when there is one: the game syncs every
// save it writes.
inline const std::filesystem::path& save_folder() {
    // Never destroyed, so that the removal at exit still finds it.
    static const auto* dir = [] {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string name = (base / "rivetfall-fuzz-XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();
        auto* p = new fs::path(name);
        std::atexit([] {
            std::error_code e;
            fs::remove_all(save_folder(), e);
        });
        return p;
    }();
    return *dir;
}

inline void empty_save_folder() {
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(save_folder(), ec))
        std::filesystem::remove_all(e.path(), ec);
}

// A game loaded and started on `profile` with a fixed seed, saving into save_folder().
inline std::unique_ptr<game> start_game(const std::string& profile) {
    engine_options eo;
    eo.system.name = profile;
    eo.system.display_width = profile == "windows" ? 640 : 1080;
    eo.system.display_height = profile == "windows" ? 960 : 1920;
    eo.seed = 1;
    eo.save_dir = save_folder().string();
    auto g = std::make_unique<game>(eo);
    register_all_kinds(*g);
    std::string err;
    if (!g->load(&err)) std::abort(); // the embedded assets are broken: not the input's fault
    g->start();
    return g;
}

} // namespace rf::fuzz
