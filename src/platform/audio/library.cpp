// Finds, renders (once) and registers the game's sounds.
#include "platform/audio/library.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/assets.hpp"
#include "platform/audio/synth.hpp"

namespace rf::audio {
namespace {

struct cache_key {
    std::string path;
    std::size_t hash;
    bool operator<(const cache_key& o) const {
        return path != o.path ? path < o.path : hash < o.hash;
    }
};

std::mutex cache_mutex;
std::map<cache_key, std::unique_ptr<sample_buffer>>& cache() {
    static std::map<cache_key, std::unique_ptr<sample_buffer>> c;
    return c;
}

std::vector<sound_file> embedded_sound_files() {
    std::vector<sound_file> files;
    for (std::string_view prefix : {"sounds/", "music/"}) {
        for (std::string_view path : assets::list(prefix)) {
            if (auto text = assets::find(path)) files.push_back({path, *text});
        }
    }
    return files;
}

} // namespace

bool render_files(const std::vector<sound_file>& files, std::vector<rendered_sound>& out,
                  std::string* error) {
    out.clear();
    std::lock_guard lock(cache_mutex);
    for (const sound_file& f : files) {
        bool music = false;
        std::string_view name;
        if (f.path.starts_with("sounds/") && f.path.ends_with(".sfx")) {
            name = f.path.substr(7, f.path.size() - 7 - 4);
        } else if (f.path.starts_with("music/") && f.path.ends_with(".song")) {
            name = f.path.substr(6, f.path.size() - 6 - 5);
            music = true;
        } else {
            continue;
        }
        if (name.empty() || name.find('/') != std::string_view::npos) continue;

        cache_key key{std::string(f.path), std::hash<std::string_view>{}(f.text)};
        auto it = cache().find(key);
        if (it == cache().end()) {
            std::string message;
            sample_buffer b = music ? synthesize_track(name, f.text, &message)
                                    : synthesize_effect(name, f.text, &message);
            if (b.samples.empty()) {
                if (error)
                    *error = message.empty() ? std::string(name) + ": renders to nothing" : message;
                return false;
            }
            it = cache().emplace(key, std::make_unique<sample_buffer>(std::move(b))).first;
        }
        out.push_back({std::string(name), music, it->second.get()});
    }
    return true;
}

bool render_all(std::vector<rendered_sound>& out, std::string* error) {
    return render_files(embedded_sound_files(), out, error);
}

bool load_files(mixer& m, const std::vector<sound_file>& files, std::string* error) {
    std::vector<rendered_sound> sounds;
    if (!render_files(files, sounds, error)) return false;
    for (const rendered_sound& s : sounds)
        m.add(s.name, *s.buffer, s.is_music);
    return true;
}

bool load_all(mixer& m, std::string* error) {
    return load_files(m, embedded_sound_files(), error);
}

} // namespace rf::audio
