// The mixer behind the sound facade.
#include "platform/mixer_backend.hpp"

#include "platform/audio/library.hpp"

namespace rf {

void mixer_backend::load(const embedded_assets& from) {
    audio::load_all(*mixer_, from);
    library_.list(from);
}

void mixer_backend::add(const audio::ready_sound& s) {
    guard g(*this);
    mixer_->add_pcm16(s.name, s.pcm.data(), s.frames(), s.rate, s.is_music);
}

std::size_t mixer_backend::render_some(std::size_t budget) {
    if (library_.left() == 0) return 0;
    return library_.render_some(budget, [this](const audio::ready_sound& s) { add(s); });
}

bool mixer_backend::open_device() {
    device_ = std::make_unique<sdl_audio>();
    if (device_->open(*mixer_)) return true;
    device_.reset();
    return false;
}

bool mixer_backend::play(std::string_view name, int priority, bool loop, double gain) {
    // Played before its turn: rendered now, outside the device's lock.
    if (library_.left() != 0)
        library_.render_now(name, [this](const audio::ready_sound& s) { add(s); });
    guard g(*this);
    return mixer_->play(name, priority, loop, gain);
}

bool mixer_backend::is_playing(std::string_view name) const {
    guard g(*this);
    return mixer_->is_playing(name);
}

void mixer_backend::stop(std::string_view name) {
    guard g(*this);
    mixer_->stop(name);
}

void mixer_backend::stop_all() {
    guard g(*this);
    mixer_->stop_all();
}

void mixer_backend::advance_tick() {
    if (device_) return; // the device's callback keeps time
    // 44100 / 60 frames: one tick of playback, heard by nobody.
    mixer_->mix(nullptr, 735);
}

void mixer_backend::set_volumes(double music, double effects) {
    guard g(*this);
    mixer_->set_music_volume(music);
    mixer_->set_effects_volume(effects);
}

void mixer_backend::set_muted(bool m) {
    guard g(*this);
    mixer_->set_muted(m);
}

bool mixer_backend::muted() const {
    return mixer_->muted();
}

} // namespace rf
