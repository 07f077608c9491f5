// Plays the game's sounds through the mixer, on an audio device or, without one, in step with the
// ticks (heard where the front end takes the ticks' output, as the browser page does).
#pragma once

#include "platform/audio/audio_output.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/sound_library.hpp"
#include "platform/embedded_assets.hpp"
#include "platform/sound.hpp"

#include <memory>
#include <string>
#include <vector>

namespace rf {

class mixer_backend final : public sound_backend {
  public:
    // Registers every baked sound of `from` with a mixer of 8 voices; the sounds the build did
    // not bake are rendered by render_some, a piece a frame, or at once when played first.
    void load(const embedded_assets& from);
    // Hands playback to a device that pulls from mixer() (the window's SDL output); without one
    // (none given, or null) the mixer keeps time with the ticks, silently.
    void attach_output(std::unique_ptr<audio::audio_output> out) { device_ = std::move(out); }

    bool play(std::string_view name, int priority, bool loop, double gain) override;
    bool is_playing(std::string_view name) const override;
    void stop(std::string_view name) override;
    void stop_all() override;
    void advance_tick() override;
    std::size_t render_some(std::size_t budget) override;

    // For an output the front end feeds itself (the browser page's): while collecting, each
    // tick's playback is rendered into collected() instead of being advanced unheard. The
    // voices move exactly as they would unheard, so what plays stays a fact of the ticks alone.
    // At most a quarter of a second is kept; older frames are let go.
    void collect_output(bool on);
    bool collecting() const { return collecting_; }
    // The stereo frames (interleaved L R floats) rendered since the last clear_collected().
    const std::vector<float>& collected() const { return collected_; }
    void clear_collected() { collected_.clear(); }

    void set_volumes(double music, double effects);
    void set_muted(bool m) override;
    bool muted() const override;
    void toggle_mute() { set_muted(!muted()); }
    audio::mixer& mixer() { return *mixer_; }

  private:
    struct guard {
        const mixer_backend& b;
        explicit guard(const mixer_backend& m) : b(m) {
            if (b.device_) b.device_->lock();
        }
        ~guard() {
            if (b.device_) b.device_->unlock();
        }
    };
    void add(const audio::ready_sound& s);

    audio::sound_library library_; // before the mixer: the mixer plays its samples in place
    std::unique_ptr<audio::mixer> mixer_ = std::make_unique<audio::mixer>(8, 44100);
    std::unique_ptr<audio::audio_output> device_;
    bool collecting_ = false;
    std::vector<float> collected_;
};

} // namespace rf
