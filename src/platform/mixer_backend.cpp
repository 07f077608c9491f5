// The mixer behind the sound facade.
#include "platform/mixer_backend.hpp"

#include "platform/audio/library.hpp"
#include "platform/num.hpp"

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

nlohmann::json mixer_backend::voices() const {
    guard g(*this);
    nlohmann::json list = nlohmann::json::array();
    for (const audio::mixer::voice_state& v : mixer_->voice_states())
        list.push_back({v.sound, num::bits(v.position), num::bits(v.step), num::bits(v.gain),
                        v.priority, v.loop, v.started});
    return {{"voices", list}, {"next_start", mixer_->next_start()}};
}

void mixer_backend::restore_voices(const nlohmann::json& state) {
    std::vector<audio::mixer::voice_state> list;
    const nlohmann::json voices = state.value("voices", nlohmann::json::array());
    for (const nlohmann::json& v : voices) {
        if (!v.is_array() || v.size() != 7) continue;
        const std::string name = v[0].get<std::string>();
        if (!name.empty() && library_.left() != 0)
            library_.render_now(name, [this](const audio::ready_sound& s) { add(s); });
        list.push_back({name, num::from_bits(v[1].get<std::uint64_t>()),
                        num::from_bits(v[2].get<std::uint64_t>()),
                        num::from_bits(v[3].get<std::uint64_t>()), v[4].get<int>(),
                        v[5].get<bool>(), v[6].get<std::uint64_t>()});
    }
    guard g(*this);
    mixer_->restore_voices(list, state.value("next_start", std::uint64_t{1}));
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
    if (collected_.size() + samples > collected_limit)
        collected_.erase(collected_.begin(),
                         collected_.begin() +
                             std::ptrdiff_t(collected_.size() + samples - collected_limit));
    const std::size_t at = collected_.size();
    collected_.resize(at + samples);
    mixer_->mix(collected_.data() + at, tick_frames);
}

void mixer_backend::collect_output(bool on) {
    collecting_ = on;
    if (!on) {
        collected_.clear();
        return;
    }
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
