// Rendering the sounds the build did not bake: in order, a piece at a time, or one at once.
#include "platform/audio/sound_library.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/audio/synth.hpp"

namespace rf::audio {

// Keeps a queue of sounds with no baked form and turns each into 16-bit samples in two stages:
// rendering to floats, then conversion. list fills the queue; render_some works at its front
// within a budget, while render_now completes one named sound out of turn. Both end in finish,
// which moves the sound to ready_ and removes its queue entry. Each entry holds only a view of its
// description, so the text must stay alive until it is rendered. Calling list again discards
// unfinished work.
void sound_library::list(const embedded_assets& from) {
    pending_.clear();
    const auto baked = [&](std::string_view name) {
        return std::any_of(from.sounds.begin(), from.sounds.end(),
                           [&](const baked_sound& s) { return name == s.name; });
    };
    for (bool music : {false, true}) {
        const std::string_view folder = music ? "music/" : "sounds/";
        const std::string_view extension = music ? ".song" : ".sfx";
        for (std::string_view path : assets::list(from.files, folder)) {
            if (!path.ends_with(extension)) continue;
            std::string_view name =
                path.substr(folder.size(), path.size() - folder.size() - extension.size());
            if (name.empty() || name.find('/') != std::string_view::npos || baked(name) ||
                find(name))
                continue;
            if (auto text = assets::find(from.files, path)) {
                pending& p = pending_.emplace_back();
                p.name = name;
                p.is_music = music;
                p.text = *text;
            }
        }
    }
}

std::size_t sound_library::render_some(std::size_t budget, const on_ready& ready) {
    std::size_t made = 0;
    // The first step runs whatever the budget, so even a budget of 0 makes progress. With a budget
    // of 1000, an effect of 3000 samples is rendered whole in one call, then converted 1000 at a
    // time in the next three, the last of which delivers it.
    while (!pending_.empty() && (made == 0 || made < budget)) {
        pending& p = pending_.front();
        const std::size_t room = std::max<std::size_t>(budget - std::min(made, budget), 1);
        std::string error;
        // Conversion is counted against the budget as well, so a long sound does not stall one
        // call at the end. finish erases `p`, which must not be used after it.
        if (p.rendered) {
            made += convert(p, room);
            if (p.out->frames() == p.samples.samples.size()) finish(p, error, ready);
            continue;
        }
        if (!p.is_music) {
            p.samples = synthesize_effect(p.name, p.text, &error);
            made += std::max<std::size_t>(p.samples.samples.size(), 1);
        } else {
            if (!p.track) p.track = std::make_unique<track_render>(p.name, p.text, &error);
            made += std::max<std::size_t>(p.track->render_some(room), 1);
            // An unfinished track stays at the front, and the next pass or call resumes it.
            if (!p.track->failed() && !p.track->finished()) continue;
            p.samples = p.track->take();
            p.track.reset();
        }
        p.rendered = true;
        // With no samples there is nothing to convert, so the entry is dropped at once.
        if (p.samples.samples.empty()) finish(p, error, ready);
    }
    return pending_.size();
}

void sound_library::render_now(std::string_view name, const on_ready& ready) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const pending& p) { return p.name == name; });
    if (it == pending_.end()) return;
    std::string error;
    // Picks up wherever render_some stopped: a started track keeps its renderer, and a rendered
    // sound needs only the rest of its conversion.
    if (!it->rendered) {
        if (!it->is_music) {
            it->samples = synthesize_effect(it->name, it->text, &error);
        } else {
            if (!it->track) it->track = std::make_unique<track_render>(it->name, it->text, &error);
            it->samples = it->track->render_all();
            it->track.reset();
        }
        it->rendered = true;
    }
    convert(*it, it->samples.samples.size());
    finish(*it, error, ready);
}

const ready_sound* sound_library::find(std::string_view name) const {
    for (const auto& r : ready_)
        if (r->name == name) return r.get();
    return nullptr;
}

std::size_t sound_library::convert(pending& p, std::size_t count) {
    if (!p.out) {
        p.out = std::make_unique<ready_sound>();
        p.out->name = p.name;
        p.out->is_music = p.is_music;
        p.out->rate = p.samples.rate;
        // Reserves the full size at two bytes a sample, so later pieces append without
        // reallocating.
        p.out->pcm.reserve(2 * p.samples.samples.size());
    }
    // The bytes written so far tell where to resume, so no separate counter is needed. `count` is
    // cut to what remains and may be larger.
    const std::size_t from = p.out->frames();
    const std::size_t to = from + std::min(count, p.samples.samples.size() - from);
    for (std::size_t k = from; k < to; ++k) {
        // Made unsigned before it is split, low byte first: -2 becomes 0xFFFE and is stored as FE,
        // FF, the order pcm16_at reads.
        const auto v = std::uint16_t(to_pcm16(p.samples.samples[k]));
        p.out->pcm.push_back(static_cast<unsigned char>(v & 0xff));
        p.out->pcm.push_back(static_cast<unsigned char>(v >> 8));
    }
    return to - from;
}

void sound_library::finish(pending& p, const std::string& error, const on_ready& ready) {
    if (p.samples.samples.empty()) {
        std::fprintf(stderr, "rivetfall: the sound %s is not played: %s\n", p.name.c_str(),
                     error.empty() ? "it renders to nothing" : error.c_str());
    } else {
        ready_.push_back(std::move(p.out));
        // Runs while `p` is still queued, so the callback must not call list, render_some or
        // render_now, which can change pending_ under it. The reference it gets stays valid as
        // ready_ grows, because each sound has its own allocation.
        if (ready) ready(*ready_.back());
    }
    // Works out the index from the address, so `p` must be an element of pending_ itself and not a
    // copy.
    pending_.erase(pending_.begin() + (&p - pending_.data()));
}

} // namespace rf::audio
