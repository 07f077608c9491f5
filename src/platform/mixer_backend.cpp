// The mixer behind the sound facade.
#include "platform/mixer_backend.hpp"

#include "platform/audio/library.hpp"

namespace rf {

// Fills the mixer with sounds and moves playback along, by the device's callback or by one fixed
// block a tick. Baked sounds go in at load; the others wait in library_ and enter through add,
// called from render_some or from a play that cannot wait. The guard locks the device when there
// is one and does nothing otherwise.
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

bool mixer_backend::play(std::string_view name, int priority, bool loop, double gain) {
    // Played before its turn: rendered now, outside the device's lock.
    if (library_.left() != 0)
        library_.render_now(name, [this](const audio::ready_sound& s) { add(s); });
    // Taken only now because add takes the same guard itself: held any earlier, the lock would be
    // nested.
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

namespace {

constexpr int tick_frames = 735;                   // 44100 / 60: one tick of playback
constexpr std::size_t collected_limit = 11025 * 2; // a quarter of a second, in samples

} // namespace

void mixer_backend::advance_tick() {
    if (device_) return; // the device's callback keeps time
    if (!collecting_) {
        mixer_->mix(nullptr, tick_frames); // heard by nobody
        return;
    }
    const std::size_t samples = std::size_t(tick_frames) * 2;
    // The oldest samples go first. A tick adds 735 * 2 = 1470, so 22050 holds 15 ticks and a
    // sixteenth pushes out the first.
    if (collected_.size() + samples > collected_limit)
        collected_.erase(collected_.begin(),
                         collected_.begin() +
                             std::ptrdiff_t(collected_.size() + samples - collected_limit));
    const std::size_t at = collected_.size();
    collected_.resize(at + samples);
    // The pointer is taken after the resize, which may move the buffer.
    mixer_->mix(collected_.data() + at, tick_frames);
}

void mixer_backend::collect_output(bool on) {
    collecting_ = on;
    if (!on) {
        collected_.clear();
        return;
    }
    // Room for the full limit up front, so the ticks' resizes need not reallocate.
    collected_.reserve(collected_limit);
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
