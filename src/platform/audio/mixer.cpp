// The sound mixer: voice allocation by priority, volume buses and the output limiter.
#include "platform/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace rf::audio {
namespace {

// Keeps sounds by name, gives each one that plays a voice, and sums the voices into interleaved
// stereo blocks. play takes a free voice or the weakest one; a voice cut short passes through
// release into a brief fade, which avoids a click. mix reads each source at its own step, applies
// the music or effects level, adds the fades and limits the sum. Voices and fades point straight
// at the stored sounds, so put clears them before it replaces one. No method here takes a lock, so
// callers on different threads must arrange that themselves.
constexpr double fade_seconds = 0.004;

// Transparent below the knee, then bends smoothly towards full scale: eight loud voices at once
// come out squashed but never clipped.
inline float soft_limit(float x) {
    constexpr float knee = 0.6f;
    // The output can approach 0.6 + 0.392 = 0.992 but not pass it. The curve leaves the knee with
    // slope 1, so there is no audible corner.
    constexpr float room = (1.0f - knee) * 0.98f;
    const float a = std::abs(x);
    if (a <= knee) return x;
    const float y = knee + room * std::tanh((a - knee) / room);
    return std::copysign(y, x);
}

// NaN would pass through std::clamp unchanged, so anything not finite becomes 0 first, infinity
// included.
inline float clamp01(double v) {
    return float(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0));
}

// The two sample forms a sound can come in, read alike.
struct float_samples {
    const float* p;
    float operator[](std::size_t i) const { return p[i]; }
};
struct pcm16_samples {
    const unsigned char* p;
    float operator[](std::size_t i) const { return float(pcm16_at(p, i)) * (1.0f / 32767.0f); }
};

// Linear interpolation between neighbouring samples; past the end it reads the start again when
// looping and silence otherwise.
template <class Samples> inline float read(const Samples& s, std::size_t n, double pos, bool loop) {
    // pos has to lie in 0 to below n, as s[i] is not checked. At pos 2.25 the result is three
    // quarters of sample 2 and one quarter of sample 3.
    const auto i = std::size_t(pos);
    const float frac = float(pos - double(i));
    const float a = s[i];
    const float b = i + 1 < n ? s[i + 1] : (loop ? s[0] : 0.0f);
    return a + (b - a) * frac;
}

// Moves a play position on by `by` source samples. Returns false when a one-shot has ended.
inline bool advance(double& pos, double by, std::size_t size, bool loop) {
    pos += by;
    const auto n = double(size);
    if (pos < n) return true;
    if (!loop) return false;
    // One move can span several loops, so a single subtraction would not do: with 100 samples, 90
    // + 250 = 340 wraps to 40.
    pos = std::fmod(pos, n);
    return true;
}

} // namespace

// At least one voice is made, because play and release take the address of a first element. fades_
// is sized from voices_, so voices_ must be declared before it in the class.
mixer::mixer(int voices, int rate)
    : rate_(rate > 0 ? rate : 44100), voices_(std::size_t(std::max(voices, 1))),
      fades_(voices_.size() * 2) {}

const mixer::sound* mixer::find(std::string_view name) const {
    for (const auto& s : sounds_) {
        if (s->name == name) return s.get();
    }
    return nullptr;
}

void mixer::add(std::string name, sample_buffer buffer, bool is_music) {
    sound s{std::move(name), std::move(buffer), nullptr, 0, 0, is_music};
    // Read from s.buffer, since the parameter has been moved from by now.
    s.frames = s.buffer.samples.size();
    s.rate = s.buffer.rate;
    put(std::move(s));
}

// Keeps the pointer without copying, so the samples must outlive their use here. A null pointer or
// zero frames gives an empty sound, which play refuses.
void mixer::add_pcm16(std::string name, const unsigned char* pcm, std::size_t frames, int rate,
                      bool is_music) {
    put(sound{std::move(name), {}, frames ? pcm : nullptr, pcm ? frames : 0, rate, is_music});
}

void mixer::put(sound added) {
    for (auto& s : sounds_) {
        if (s->name != added.name) continue;
        // Nothing may keep reading the old samples once they are replaced.
        for (voice& v : voices_) {
            if (v.source == s.get()) v = voice{};
        }
        for (fade& f : fades_) {
            if (f.source == s.get()) f = fade{};
        }
        *s = std::move(added);
        return;
    }
    // Each sound has its own allocation, so the pointers held by voices stay valid when this
    // vector grows.
    sounds_.push_back(std::make_unique<sound>(std::move(added)));
}

bool mixer::has(std::string_view name) const {
    return find(name) != nullptr;
}

void mixer::release(voice& v) {
    if (!v.source) return;
    // Picks the slot with the fewest frames left, so when all are busy the fade nearest its end is
    // the one lost.
    fade* slot = &fades_[0];
    for (fade& f : fades_) {
        if (f.left < slot->left) slot = &f;
    }
    // At 44100 Hz this is 176 frames.
    const int frames = std::max(1, int(std::lround(fade_seconds * rate_)));
    *slot = fade{v.source, v.position, v.step, v.gain, v.loop, frames};
    v = voice{};
}

bool mixer::play(std::string_view name, int priority, bool loop, double gain) {
    const sound* s = find(name);
    if (!s || s->frames == 0) return false;
    // Music already playing carries on untouched and counts as success; its position, gain and
    // priority stay as they were.
    if (s->is_music) {
        for (const voice& v : voices_) {
            if (v.source == s) return true;
        }
    }
    voice* slot = nullptr;
    for (voice& v : voices_) {
        if (!v.source) {
            slot = &v;
            break;
        }
    }
    if (!slot) {
        // The weakest voice has the lowest priority and, among equals, the earliest start.
        voice* weakest = &voices_[0];
        for (voice& v : voices_) {
            if (v.priority < weakest->priority ||
                (v.priority == weakest->priority && v.started < weakest->started)) {
                weakest = &v;
            }
        }
        // Equal priority wins the voice: a new sound at 65 replaces the oldest one at 65, but not
        // one at 66.
        if (weakest->priority > priority) return false;
        release(*weakest);
        slot = weakest;
    }
    slot->source = s;
    slot->position = 0.0;
    // Source samples per output frame: a 22050 Hz sound on a 44100 Hz mixer steps by 0.5.
    slot->step = double(s->rate > 0 ? s->rate : rate_) / rate_;
    slot->gain = float(std::max(0.0, std::isfinite(gain) ? gain : 0.0));
    slot->priority = priority;
    slot->loop = loop;
    slot->started = next_start_++;
    return true;
}

bool mixer::is_playing(std::string_view name) const {
    for (const voice& v : voices_) {
        if (v.source && v.source->name == name) return true;
    }
    return false;
}

void mixer::stop(std::string_view name) {
    for (voice& v : voices_) {
        if (v.source && v.source->name == name) release(v);
    }
}

void mixer::stop_all() {
    for (voice& v : voices_)
        release(v);
}

void mixer::set_music_volume(double v) {
    music_volume_ = clamp01(v);
}
void mixer::set_effects_volume(double v) {
    effects_volume_ = clamp01(v);
}
void mixer::set_muted(bool m) {
    muted_ = m;
}

// Idle voices are listed too, with an empty name, so that each entry keeps its voice's index for
// restore_voices.
std::vector<mixer::voice_state> mixer::voice_states() const {
    std::vector<voice_state> out;
    for (const voice& v : voices_)
        out.push_back({v.source ? v.source->name : std::string(), v.position, v.step, v.gain,
                       v.priority, v.loop, v.started});
    return out;
}

// Sounds are looked up again by name, so they must be registered first; an unknown name leaves its
// voice idle, and surplus entries are ignored. next_start should lie above the restored start
// numbers, or new voices would count as older than these.
void mixer::restore_voices(const std::vector<voice_state>& voices, std::uint64_t next_start) {
    fades_.assign(fades_.size(), fade{});
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        voice& v = voices_[i];
        v = voice{};
        if (i >= voices.size() || voices[i].sound.empty()) continue;
        const voice_state& s = voices[i];
        v.source = find(s.sound);
        if (!v.source) continue;
        v.position = s.position;
        v.step = s.step;
        v.gain = static_cast<float>(s.gain);
        v.priority = s.priority;
        v.loop = s.loop;
        v.started = s.started;
    }
    next_start_ = next_start;
}

int mixer::voices_in_use() const {
    return int(std::count_if(voices_.begin(), voices_.end(),
                             [](const voice& v) { return v.source != nullptr; }));
}

// out needs room for 2 * frames floats. With a null out, time still passes for the voices and
// fades, but nothing is rendered.
void mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    // Bus levels ramp across the block from where they were to where the settings put them.
    const float music_from = music_level_, effects_from = effects_level_;
    const float music_to = muted_ ? 0.0f : music_volume_;
    const float effects_to = muted_ ? 0.0f : effects_volume_;
    // Stored before the branch below, so an unheard block also completes the level change.
    music_level_ = music_to;
    effects_level_ = effects_to;

    if (!out) {
        for (voice& v : voices_) {
            if (!v.source) continue;
            if (!advance(v.position, v.step * frames, v.source->frames, v.loop)) {
                v = voice{};
            }
        }
        for (fade& f : fades_) {
            f.left = std::max(0, f.left - frames);
            if (f.left == 0) f = fade{};
        }
        return;
    }

    std::fill(out, out + std::size_t(frames) * 2, 0.0f);
    const float inv = 1.0f / float(frames);
    auto bus = [&](bool music, int i) {
        // Runs from 1/frames up to exactly 1, so the next block starts where this one ended: 0 to
        // 1 over four frames gives 0.25, 0.5, 0.75, 1.
        const float u = float(i + 1) * inv;
        return music ? music_from + (music_to - music_from) * u
                     : effects_from + (effects_to - effects_from) * u;
    };

    // Each source is read through its own form of samples, chosen once per voice, not per sample.
    const auto each_form = [](const sound& src, auto&& body) {
        if (src.pcm)
            body(pcm16_samples{src.pcm});
        else
            body(float_samples{src.buffer.samples.data()});
    };
    // A voice's play position moves on once a block, as it does unheard above: what the mixer
    // holds as playing after a block is the same whether that block was heard or not.
    for (voice& v : voices_) {
        if (!v.source) continue;
        const sound& src = *v.source;
        const auto n = double(src.frames);
        each_form(src, [&](const auto& s) {
            for (int i = 0; i < frames; ++i) {
                double pos = v.position + v.step * i;
                // Keeps pos within what read accepts; a one-shot that ends inside the block leaves
                // the remaining frames without it.
                if (pos >= n) {
                    if (!v.loop) break;
                    pos = std::fmod(pos, n);
                }
                const float x = read(s, src.frames, pos, v.loop) * v.gain * bus(src.is_music, i);
                out[2 * i] += x;
                out[2 * i + 1] += x;
            }
        });
        if (!advance(v.position, v.step * frames, src.frames, v.loop)) v = voice{};
    }
    // Must match the length set in release, so that the ramp starts at 1 and the cut voice goes on
    // at its old loudness.
    const int fade_frames = std::max(1, int(std::lround(fade_seconds * rate_)));
    for (fade& f : fades_) {
        if (!f.source) continue;
        const sound& src = *f.source;
        each_form(src, [&](const auto& s) {
            for (int i = 0; i < frames && f.left > 0; ++i, --f.left) {
                const float ramp = float(f.left) / float(fade_frames);
                const float x =
                    read(s, src.frames, f.position, f.loop) * f.gain * ramp * bus(src.is_music, i);
                out[2 * i] += x;
                out[2 * i + 1] += x;
                // The loop's own decrement takes this 1 to 0, which ends the fade when its source
                // runs out.
                if (!advance(f.position, f.step, src.frames, f.loop)) f.left = 1;
            }
        });
        if (f.left <= 0) f = fade{};
    }

    // Limits the sum, not each voice: two voices at 0.5 add up to 1.0 and come out at about 0.90.
    for (int i = 0; i < frames * 2; ++i)
        out[i] = soft_limit(out[i]);
}

} // namespace rf::audio
