// The game's sounds for its mixer: the ones baked at build time, played where they lie, and, in a
// build that baked none (the browser's, whose download they would make five times larger), the
// same descriptions rendered as the game runs, a bounded piece at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/track_render.hpp"
#include "platform/embedded_assets.hpp"

namespace rf::audio {

// A sound rendered here: 16-bit little-endian mono samples, as a baked sound holds them, so that
// the mixer plays exactly what it would have played from the bake.
struct ready_sound {
    std::string name;
    bool is_music = false;
    int rate = 0;
    std::vector<unsigned char> pcm;
    std::size_t frames() const { return pcm.size() / 2; }
};

class sound_library {
  public:
    // Handed each sound as it is finished; the sound lives as long as the library.
    using on_ready = std::function<void(const ready_sound&)>;

    // Lists every sound description among `from`'s files (sounds/*.sfx, music/*.song) that has
    // no baked sound, to be rendered: effects first, then tracks, each by name.
    void list(const embedded_assets& from);
    // Renders the next piece of the sounds still to render: about `budget` samples of sound (an
    // effect whole, a track a few notes at a time), at least one step. Returns how many sounds
    // are left.
    std::size_t render_some(std::size_t budget, const on_ready& ready);
    // Renders `name` whole at once when it is still to render (it is played before its turn).
    void render_now(std::string_view name, const on_ready& ready);
    std::size_t left() const { return pending_.size(); }
    // A sound rendered here, or nullptr.
    const ready_sound* find(std::string_view name) const;

  private:
    struct pending {
        std::string name;
        bool is_music = false;
        std::string_view text;
        std::unique_ptr<track_render> track; // a track once started
        bool rendered = false;               // `samples` holds the sound, to be made 16-bit
        sample_buffer samples;
        std::unique_ptr<ready_sound> out; // the 16-bit samples so far
    };
    // Makes up to `count` more of p's samples 16-bit; the number made.
    std::size_t convert(pending& p, std::size_t count);
    // Hands a finished sound over, or drops one that failed (with a word on standard error).
    void finish(pending& p, const std::string& error, const on_ready& ready);

    std::vector<pending> pending_; // in the order they are rendered
    std::vector<std::unique_ptr<ready_sound>> ready_;
};

} // namespace rf::audio
