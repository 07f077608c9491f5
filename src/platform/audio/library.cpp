// Registers a game's baked sounds, and finds and renders (once) sound descriptions.
#include "platform/audio/library.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/audio/synth.hpp"
#include "platform/browser_page.hpp"
#if !defined(RF_BROWSER)
#include <thread>
#endif

namespace rf::audio {
namespace {

// Turns sound descriptions into float buffers, rendering each pair of path and text once, and
// registers sounds with a mixer. render_files filters the paths, renders what the cache lacks,
// moves the results into the cache and hands out pointers to them; render_all and load_files are
// built on it. Cache entries are not erased here, so those pointers stay good while the program
// runs. load_all bypasses all this, because its samples are already 16-bit.
struct cache_key {
    std::string path;
    std::size_t hash;
    bool operator<(const cache_key& o) const {
        return path != o.path ? path < o.path : hash < o.hash;
    }
};

// Held by render_files from the first lookup to the last insertion, so a second caller waits and
// then finds the finished sounds instead of rendering them again.
std::mutex cache_mutex;
std::map<cache_key, std::unique_ptr<sample_buffer>>& cache() {
    static std::map<cache_key, std::unique_ptr<sample_buffer>> c;
    return c;
}

std::vector<sound_file> embedded_sound_files(const embedded_assets& from) {
    std::vector<sound_file> files;
    for (std::string_view prefix : {"sounds/", "music/"}) {
        for (std::string_view path : assets::list(from.files, prefix)) {
            if (auto text = assets::find(from.files, path)) files.push_back({path, *text});
        }
    }
    return files;
}

} // namespace

bool render_files(const std::vector<sound_file>& files, std::vector<rendered_sound>& out,
                  std::string* error) {
    struct item {
        const sound_file* file;
        std::string_view name;
        bool music;
        cache_key key;
        sample_buffer buffer; // rendered here when not cached
        std::string message;
    };
    // Has to be complete before the first thread starts: workers hold references to its elements,
    // and growth would move them.
    std::vector<item> items;
    for (const sound_file& f : files) {
        std::string_view name;
        bool music = false;
        if (f.path.starts_with("sounds/") && f.path.ends_with(".sfx")) {
            // For "sounds/jump.sfx", 15 characters less 7 for the folder and 4 for the extension
            // leaves "jump".
            name = f.path.substr(7, f.path.size() - 7 - 4);
        } else if (f.path.starts_with("music/") && f.path.ends_with(".song")) {
            name = f.path.substr(6, f.path.size() - 6 - 5);
            music = true;
        } else {
            continue;
        }
        // Skips "sounds/.sfx", which has no name, and anything in a subfolder, such as
        // "sounds/ui/click.sfx".
        if (name.empty() || name.find('/') != std::string_view::npos) continue;
        items.push_back({&f,
                         name,
                         music,
                         {std::string(f.path), std::hash<std::string_view>{}(f.text)},
                         {},
                         {}});
    }

    std::lock_guard lock(cache_mutex);
    // Writes only to the item it is given, so workers share no buffer or message. They leave the
    // cache alone too, which lets the loop below keep looking things up in it while they run.
    auto render = [](item& it) {
        it.buffer = it.music ? synthesize_track(it.name, it.file->text, &it.message)
                             : synthesize_effect(it.name, it.file->text, &it.message);
    };
    // Tracks take far longer than effects: each gets a thread of its own (in a build with
    // threads).
#if defined(RF_BROWSER)
    for (item& it : items)
        if (!cache().count(it.key)) render(it);
#else
    std::vector<std::thread> workers;
    for (item& it : items) {
        if (cache().count(it.key)) continue;
        if (it.music) {
            try {
                workers.emplace_back(render, std::ref(it));
                continue;
            } catch (const std::system_error&) {
                // no thread to be had: render it here below
            }
        }
        render(it);
    }
    for (std::thread& w : workers)
        w.join();
#endif

    out.clear();
    // Results follow the order of `files`. If the same path and text is listed twice, the second
    // item finds the first one's entry and its own buffer is dropped.
    for (item& it : items) {
        auto found = cache().find(it.key);
        if (found == cache().end()) {
            // An empty buffer is what marks a failure. `out` is emptied, but sounds cached earlier
            // in this loop stay cached for the next call.
            if (it.buffer.samples.empty()) {
                if (error) {
                    *error = it.message.empty() ? std::string(it.name) + ": renders to nothing"
                                                : it.message;
                }
                out.clear();
                return false;
            }
            found = cache()
                        .emplace(it.key, std::make_unique<sample_buffer>(std::move(it.buffer)))
                        .first;
        }
        out.push_back({std::string(it.name), it.music, found->second.get()});
    }
    return true;
}

bool render_all(const embedded_assets& from, std::vector<rendered_sound>& out, std::string* error) {
    return render_files(embedded_sound_files(from), out, error);
}

bool load_files(mixer& m, const std::vector<sound_file>& files, std::string* error) {
    std::vector<rendered_sound> sounds;
    // Everything is rendered before the first sound is registered, so a failure leaves the mixer
    // as it was.
    if (!render_files(files, sounds, error)) return false;
    for (const rendered_sound& s : sounds)
        m.add(s.name, *s.buffer, s.is_music);
    return true;
}

void load_all(mixer& m, const embedded_assets& from) {
    for (const baked_sound& s : from.sounds)
        m.add_pcm16(s.name, s.pcm, s.frames, s.rate, s.is_music);
}

} // namespace rf::audio
