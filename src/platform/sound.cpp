// The sound facade.
#include "platform/sound.hpp"

namespace rf {

// Logs play and stop requests before handing them to the backend, so they are recorded even when
// none is set; going out of sight is not logged.
void sound_system::play(std::string_view name, int priority, bool loop, double gain) {
    log.add_fields(
        {{"op", "play"}, {"name", name}, {"priority", priority}, {"loop", loop}, {"gain", gain}});
    if (backend_) backend_->play(name, priority, loop, gain);
}

bool sound_system::is_playing(std::string_view name) const {
    return backend_ && backend_->is_playing(name);
}

void sound_system::stop(std::string_view name) {
    log.add_fields({{"op", "stop"}, {"name", name}});
    if (backend_) backend_->stop(name);
}

void sound_system::stop_all() {
    log.add_fields({{"op", "stop_all"}});
    if (backend_) backend_->stop_all();
}

void sound_system::set_out_of_sight(bool out) {
    // A repeated true must not get through: it would save the forced mute as the player's own.
    // Without a backend the flag stays unchanged too.
    if (!backend_ || out == out_of_sight_) return;
    out_of_sight_ = out;
    if (out) {
        muted_before_ = backend_->muted();
        backend_->set_muted(true);
    } else {
        backend_->set_muted(muted_before_);
    }
}

} // namespace rf
