// Playing sounds: priorities, looping, gain, and the record of every call for the state dump.
#pragma once

#include "platform/services.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace rf {

// Where sounds actually play. The mixer implements it; without one nothing is heard and
// nothing counts as playing.
class sound_backend {
  public:
    virtual ~sound_backend() = default;
    virtual bool play(std::string_view name, int priority, bool loop, double gain) = 0;
    virtual bool is_playing(std::string_view name) const = 0;
    virtual void stop(std::string_view name) = 0;
    virtual void stop_all() = 0;
    // Advances playback by one tick when nothing else drives it (headless runs).
    virtual void advance_tick() {}
    // Renders about `budget` samples of the sounds a build did not bake (a front end calls it
    // once a frame); returns how many are still to render.
    virtual std::size_t render_some(std::size_t /*budget*/) { return 0; }
    // Silence that leaves playback running; a backend that makes no sound has nothing to mute.
    virtual void set_muted(bool /*m*/) {}
    virtual bool muted() const { return false; }
    // Which sound plays on which voice, where, looping, at what gain and priority: is_playing is
    // part of play, so a replay that starts mid-run carries this and puts it back.
    virtual nlohmann::json voices() const { return nlohmann::json::array(); }
    virtual void restore_voices(const nlohmann::json& /*voices*/) {}
};

class sound_system {
  public:
    explicit sound_system(const std::int64_t* tick) : log(tick) {}
    void set_backend(sound_backend* b) { backend_ = b; }
    sound_backend* backend() const { return backend_; }

    void play(std::string_view name, int priority, bool loop, double gain);
    bool is_playing(std::string_view name) const;
    void stop(std::string_view name);
    void stop_all();
    // The backend's render_some: the front end's frame drives it, play is not touched by it.
    std::size_t render_some(std::size_t budget) {
        return backend_ ? backend_->render_some(budget) : 0;
    }
    // The player's mute (M).
    void toggle_mute() {
        if (backend_) backend_->set_muted(!backend_->muted());
    }
    // A game out of sight (a minimised window, a hidden tab) is silent; back in sight, the
    // player's own mute is as it was.
    void set_out_of_sight(bool out);
    call_log log;

  private:
    sound_backend* backend_ = nullptr;
    bool out_of_sight_ = false, muted_before_ = false;
};

} // namespace rf
