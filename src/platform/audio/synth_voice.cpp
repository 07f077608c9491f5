// The voice renderer: oscillators, envelopes, filters and modulation, sample by sample.
#include "platform/audio/synth_voice.hpp"

#include <algorithm>
#include <cmath>

namespace rf::audio::synth {
namespace {

// Adds synthesised voices to a sample buffer and gives finished buffers their echo and level.
// render_voice picks a loop built for one wave shape. That loop works in control blocks: at each
// block it sets modulation, filter cutoff and envelope slope, then makes each sample by
// oscillator, slide, low-pass and high-pass before adding it to the buffer. The echo and the
// scaling change their buffer in place. echo_pass keeps its position between calls, so one bus can
// be worked through in pieces.
constexpr double two_pi = 6.283185307179586;
// Modulation (vibrato, arpeggio, filter sweeps) is recomputed every this many samples.
constexpr int control_block = 32;

// Residual of a band-limited step, added around each jump of a square or saw so that high notes
// do not fold back into audible aliasing.
inline double poly_blep(double t, double dt) {
    // Just after the jump the residual climbs from -1 to 0, and just before it from 0 to 1. With
    // dt = 0.1 it is -0.25 at phase 0.05 and 0.25 at 0.95. Callers keep dt below 0.5 so the two
    // windows do not overlap.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// The share of the distance to the input that the filter covers in one sample. At 0 Hz it would be
// 0, the value the renderer uses for a filter that is off.
inline double one_pole_coefficient(double hz) {
    return 1.0 - std::exp(-two_pi * std::min(hz, 20000.0) / out_rate);
}

// sin(2 pi p) for p in [0, 1), good to a few parts in a million: far below hearing, and much
// cheaper than std::sin in the inner loop.
inline double sine_of_phase(double p) {
    double x = p - 0.5; // sin(2 pi p) = -sin(2 pi x)
    // Folds x into -0.25..0.25, where the short series below is accurate. For p = 0.9, x goes from
    // 0.4 to 0.1, and both give about -0.588.
    if (x > 0.25) {
        x = 0.5 - x;
    } else if (x < -0.25) {
        x = -0.5 - x;
    }
    const double t = two_pi * x;
    const double t2 = t * t;
    return -t * (1.0 + t2 * (-1.0 / 6 + t2 * (1.0 / 120 + t2 * (-1.0 / 5040 + t2 / 362880))));
}

// The shape is a template argument, so the choice of oscillator is settled when compiling and not
// for each sample.
template <wave W>
void render_voice_as(const voice_def& v, const note_on& n, std::vector<float>& out, long at,
                     bool wrap) {
    const long size = long(out.size());
    if (size == 0 || (!wrap && at >= size)) return;
    const double attack = std::max(v.attack, min_attack);
    const double release = std::max(v.release, min_release);
    // At least one sample per stage, because the envelope divides by these counts.
    const long attack_n = std::max(1L, std::lround(attack * out_rate));
    const long decay_n = std::max(1L, std::lround(v.decay * out_rate));
    const long release_n = std::max(1L, std::lround(release * out_rate));
    long gate_n = std::max(1L, std::lround(n.gate * out_rate));
    // A percussive voice is silent once it has decayed: render no further than that.
    if (v.sustain <= 0.0) gate_n = std::min(gate_n, attack_n + decay_n);

    const double hp_a = v.highpass > 0.0 ? one_pole_coefficient(v.highpass) : 0.0;
    const double hp_keep = 1.0 - hp_a;
    double lp_y = 0.0, hp_y = 0.0;

    double phase = 0.0;
    double held_noise = 0.0;
    // Zero is a fixed point of the shifts below and would yield the same value for ever, so a zero
    // seed is replaced.
    std::uint32_t rng = n.seed ? n.seed : 0x9e3779b9u;
    auto next_noise = [&rng] {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return double(rng) * (2.0 / 4294967295.0) - 1.0;
    };
    // Without a first draw the noise would stay at zero until the phase first wraps.
    if constexpr (W == wave::noise) held_noise = next_noise();

    const double amp = v.volume * n.velocity;
    const double duty = v.duty;
    // A duty of 0.25 gives -0.5, so the pulse swings between 1.5 for a quarter of the cycle and
    // -0.5 for the rest, which averages to zero.
    const double dc = 2.0 * duty - 1.0; // mean of the pulse, removed so it sits around zero
    // The envelope is exact at control-block edges and straight in between.
    const auto held_level = [&](long i) {
        // The attack is a straight rise; the decay falls along a square curve. With sustain 0.2,
        // halfway through the decay the level is 0.2 + 0.8 * 0.25 = 0.4.
        if (i < attack_n) return double(i) / double(attack_n);
        if (i - attack_n < decay_n) {
            const double u = 1.0 - double(i - attack_n) / double(decay_n);
            return v.sustain + (1.0 - v.sustain) * u * u;
        }
        return v.sustain;
    };
    // The release starts from the level actually reached, even in the middle of the attack or
    // decay, so there is no jump. A voice already at zero gets no release.
    const double release_from = held_level(gate_n);
    const long total = gate_n + (release_from > 0.0 ? release_n : 0);
    const auto envelope = [&](long i) {
        if (i < gate_n) return held_level(i);
        const double u = std::max(0.0, 1.0 - double(i - gate_n) / double(release_n));
        return release_from * u * u;
    };
    constexpr double inv_rate = 1.0 / out_rate;

    // Slides and sweeps run over the whole written voice, even where it is cut short above.
    const long written = std::max(1L, std::lround(n.gate * out_rate)) + release_n;
    const double slide_seconds = v.slide > 0.0 ? v.slide : double(written) / out_rate;
    const long slide_n = std::max(1L, std::lround(slide_seconds * out_rate));
    // A fixed ratio per sample, so the pitch moves evenly in semitones and reaches f1 after
    // slide_n samples. Both frequencies must be above zero.
    const double slide_mul = std::pow(n.f1 / n.f0, 1.0 / double(slide_n));
    double freq = n.f0;
    // The low-pass cutoff moves by a fixed ratio each control block.
    double cutoff = v.lowpass_from;
    const double cutoff_mul =
        v.lowpass_from > 0.0 && v.lowpass_to != v.lowpass_from
            ? std::pow(v.lowpass_to / v.lowpass_from, double(control_block) / double(written))
            : 1.0;
    // Matches no real index, so the first block works out its arpeggio factor.
    std::size_t arp_index = std::size_t(-1);
    double arp_mul = 1.0;

    long idx = at % size;
    // The remainder keeps the sign of `at`: -3 in a buffer of 10 gives -3, which becomes 7.
    if (idx < 0) idx += size;
    float* const data = out.data();
    for (long block = 0; block < total; block += control_block) {
        const double t = double(block) / out_rate;
        if (!v.arp.empty()) {
            // The offsets repeat in a cycle: with a step of 0.1 and three offsets, t = 0.35 is
            // step 3, which is offset 0 again.
            const auto k = std::size_t(t / v.arp_step) % v.arp.size();
            if (k != arp_index) {
                arp_index = k;
                arp_mul = std::exp2(v.arp[k] / 12.0);
            }
        }
        double modulation = arp_mul;
        if (v.vibrato_depth > 0.0 && t >= v.vibrato_delay) {
            // The vibrato fades in over a quarter of a second once its delay has passed.
            const double ramp = std::min(1.0, (t - v.vibrato_delay) * 4.0);
            double vib_phase = v.vibrato_rate * t;
            // sine_of_phase accepts phases from 0 up to but not including 1.
            vib_phase -= std::floor(vib_phase);
            modulation *= std::exp2(ramp * v.vibrato_depth * sine_of_phase(vib_phase) / 12.0);
        }
        const double lp_a = cutoff > 0.0 ? one_pole_coefficient(cutoff) : 0.0;
        const double lp_keep = 1.0 - lp_a;
        // Moved after the coefficient is taken, so the first block uses the starting cutoff
        // itself.
        cutoff *= cutoff_mul;

        const long block_end = std::min(total, block + control_block);
        // Taken afresh from the envelope at each block, so rounding in the added steps does not
        // build up over a long note.
        double level = envelope(block) * amp;
        const double level_step = (envelope(block_end) * amp - level) / double(block_end - block);
        for (long i = block; i < block_end; ++i) {

            const double dt = freq * modulation * inv_rate;
            double s = 0.0;
            if constexpr (W == wave::sine) {
                s = sine_of_phase(phase);
            } else if constexpr (W == wave::triangle) {
                // The quarter-cycle shift makes the triangle start at zero and rise, reaching 1 at
                // phase 0.25.
                double q = phase + 0.25;
                if (q >= 1.0) q -= 1.0;
                s = 1.0 - 4.0 * std::abs(q - 0.5);
            } else if constexpr (W == wave::saw) {
                // At half the sample rate or above the wave is left silent, as such a pitch cannot
                // be represented.
                if (dt < 0.5) s = 2.0 * phase - 1.0 - poly_blep(phase, dt);
            } else if constexpr (W == wave::square) {
                if (dt < 0.5) {
                    // q is the phase counted from the falling edge, where it passes through zero.
                    // That jump goes down, so its residual is subtracted while the one at phase 0
                    // is added.
                    double q = phase + 1.0 - duty;
                    if (q >= 1.0) q -= 1.0;
                    s = (phase < duty ? 1.0 : -1.0) + poly_blep(phase, dt) - poly_blep(q, dt) - dc;
                }
            } else {
                // One random value is held for each cycle, so the pitch sets how coarse the noise
                // is: dt = 0.1 keeps a value for about ten samples. The test looks ahead because
                // the phase is advanced further down.
                if (dt >= 1.0 || phase + dt >= 1.0) held_noise = next_noise();
                s = held_noise;
            }
            phase += dt;
            if (phase >= 1.0) phase -= std::floor(phase);
            if (i < slide_n) freq *= slide_mul;

            // Written so the value carried from sample to sample passes one multiply and one add.
            if (lp_a > 0.0) {
                lp_y = lp_y * lp_keep + s * lp_a;
                s = lp_y;
            }
            if (hp_a > 0.0) {
                // The high-pass tracks the slow part of the signal with a low-pass and takes it
                // away.
                hp_y = hp_y * hp_keep + s * hp_a;
                s -= hp_y;
            }

            data[idx] += float(s * level);
            level += level_step;
            if (++idx == size) {
                // With wrap the rest of the voice continues at the start of the buffer, as a loop
                // needs; otherwise it is cut at the end.
                if (!wrap) return;
                idx = 0;
            }
        }
    }
}

} // namespace

// A negative hold means none was given. The attack has the same floor as in the renderer, so the
// default gate covers the attack and decay it will play.
double gate_of_effect_voice(const voice_def& v) {
    return v.hold >= 0.0 ? v.hold : std::max(v.attack, min_attack) + v.decay;
}

// Uses the renderer's release floor, so a buffer sized from it leaves room for the tail. A voice
// with no sustain may fall silent sooner.
double voice_seconds(const voice_def& v, double gate) {
    return gate + std::max(v.release, min_release);
}

void render_voice(const voice_def& v, const note_on& n, std::vector<float>& out, long at,
                  bool wrap) {
    switch (v.shape) {
    case wave::square:
        return render_voice_as<wave::square>(v, n, out, at, wrap);
    case wave::triangle:
        return render_voice_as<wave::triangle>(v, n, out, at, wrap);
    case wave::saw:
        return render_voice_as<wave::saw>(v, n, out, at, wrap);
    case wave::sine:
        return render_voice_as<wave::sine>(v, n, out, at, wrap);
    case wave::noise:
        return render_voice_as<wave::noise>(v, n, out, at, wrap);
    }
}

// Mixes two numbers into one seed, and swapping them generally changes the result. Zero is turned
// into 1 because the noise generator would replace it with its fixed default.
std::uint32_t mix_seed(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    return h ? h : 1u;
}

// Scales the buffer so its peak sits at `peak_db`.
void normalise(std::vector<float>& samples, double peak_db) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    // A silent buffer stays as it is.
    if (peak <= 0.0f) return;
    const float scale = normalise_scale(peak, peak_db);
    for (float& s : samples)
        s *= scale;
}

// Turns decibels into a factor: a peak of 2 with a target of -6 dB gives about 0.501 / 2 = 0.25.
// With no peak the factor is 1, which avoids dividing by zero.
float normalise_scale(float peak, double peak_db) {
    return peak > 0.0f ? float(std::pow(10.0, peak_db / 20.0) / peak) : 1.0f;
}

void circular_echo(std::vector<float>& bus, long delay, double feedback, double mix) {
    if (delay <= 0 || bus.empty()) return;
    // The count is the largest size_t, so this single call completes both passes.
    echo_pass(delay, feedback, mix).run(bus, static_cast<std::size_t>(-1));
}

echo_pass::echo_pass(long delay, double feedback, double mix)
    : line_(std::size_t(std::max(delay, 1L)), 0.0f), feedback_(feedback), mix_(mix) {}

// The first pass only fills the delay line and leaves the bus alone; the second mixes the echoes
// in, so those from the end of a loop are heard at its start. Calls must use the same bus until
// the work is done. The result is how many samples were handled, and falls below `count` when the
// passes end.
std::size_t echo_pass::run(std::vector<float>& bus, std::size_t count) {
    if (bus.empty()) pass_ = 2;
    const double damp_a = one_pole_coefficient(3500.0); // echoes darken as they repeat
    std::size_t made = 0;
    for (; pass_ < 2 && made < count; ++made) {
        float& x = bus[at_];
        const double delayed = line_[head_];
        // Only the fed-back signal is damped: the first echo is heard unfiltered, and each later
        // one has passed the filter once more.
        damp_ += damp_a * (delayed - damp_);
        // Stored before the bus sample is changed, so the mixed output does not enter the delay
        // line.
        line_[head_] = float(x + feedback_ * damp_);
        if (++head_ == line_.size()) head_ = 0;
        if (pass_ == 1) x = float(x + mix_ * delayed);
        // The bus and the delay line wrap on their own, so the delay need not divide the bus
        // length.
        if (++at_ == bus.size()) {
            at_ = 0;
            ++pass_;
        }
    }
    return made;
}

} // namespace rf::audio::synth
