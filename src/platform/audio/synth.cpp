// Sound synthesis: the .sfx and .song parsers and the voice renderer they share.
#include "platform/audio/synth.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace rf::audio {
namespace {

constexpr int out_rate = 44100;
constexpr double two_pi = 6.283185307179586;
constexpr double max_effect_seconds = 10.0;
constexpr double max_track_seconds = 300.0;
constexpr double default_peak_db = -1.5;
// Shortest ramps at either end of a note: anything quicker is heard as a click.
constexpr double min_attack = 0.0005;
constexpr double min_release = 0.003;
// Modulation (vibrato, arpeggio, filter sweeps) is recomputed every this many samples.
constexpr int control_block = 32;

struct line {
    int number = 0;
    std::vector<std::string_view> words;
};

std::vector<line> split_lines(std::string_view text) {
    std::vector<line> out;
    int number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (std::size_t c = l.find(';'); c != std::string_view::npos) l = l.substr(0, c);
        line ln;
        ln.number = number;
        std::size_t i = 0;
        while (i < l.size()) {
            while (i < l.size() && (l[i] == ' ' || l[i] == '\t' || l[i] == '\r'))
                ++i;
            std::size_t j = i;
            while (j < l.size() && l[j] != ' ' && l[j] != '\t' && l[j] != '\r')
                ++j;
            if (j > i) ln.words.push_back(l.substr(i, j - i));
            i = j;
        }
        if (!ln.words.empty()) out.push_back(std::move(ln));
    }
    return out;
}

std::optional<double> parse_number(std::string_view s) {
    double v = 0;
    const char* first = s.data();
    if (!s.empty() && s[0] == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "C4", "F#3", "Bb5" as a MIDI note number (C4 = 60, A4 = 69).
std::optional<int> parse_note(std::string_view s) {
    static constexpr int offsets[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return std::nullopt;
    int semis = offsets[s[0] - 'A'];
    std::size_t i = 1;
    if (s[i] == '#') {
        ++semis;
        ++i;
    } else if (s[i] == 'b') {
        --semis;
        ++i;
    }
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
    return (s[i] - '0' + 1) * 12 + semis;
}

double midi_hz(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

// A frequency written either in Hz or as a note name.
std::optional<double> parse_pitch(std::string_view s) {
    if (auto n = parse_note(s)) return midi_hz(*n);
    if (auto v = parse_number(s); v && *v > 0) return v;
    return std::nullopt;
}

std::string quoted(std::string_view w) {
    std::string s = "'";
    s += w;
    s += "'";
    return s;
}

class parser {
  public:
    parser(std::string_view name, std::string* error) : name_(name), error_(error) {}

    bool fail(int line_number, const std::string& message) {
        if (error_ && !failed_) {
            *error_ = std::string(name_) + " line " + std::to_string(line_number) + ": " + message;
        }
        failed_ = true;
        return false;
    }
    bool failed() const { return failed_; }

    // Reads words[1..] as numbers within [lo, hi]; `count_min`..`count_max` of them.
    bool numbers(const line& l, std::size_t count_min, std::size_t count_max, double lo, double hi,
                 std::vector<double>& out) {
        const std::size_t n = l.words.size() - 1;
        std::string key(l.words[0]);
        if (n < count_min || n > count_max) {
            std::string want = count_min == count_max
                                   ? std::to_string(count_min)
                                   : std::to_string(count_min) + " to " + std::to_string(count_max);
            return fail(l.number,
                        "'" + key + "' takes " + want + " value(s), got " + std::to_string(n));
        }
        out.clear();
        for (std::size_t i = 1; i <= n; ++i) {
            auto v = parse_number(l.words[i]);
            if (!v) return fail(l.number, quoted(l.words[i]) + " is not a number");
            if (*v < lo || *v > hi) {
                return fail(l.number, "'" + key + "' value " + std::string(l.words[i]) +
                                          " is outside " + trim(lo) + ".." + trim(hi));
            }
            out.push_back(*v);
        }
        return true;
    }

  private:
    static std::string trim(double v) {
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    std::string_view name_;
    std::string* error_;
    bool failed_ = false;
};

enum class wave { square, triangle, saw, sine, noise };

std::optional<wave> parse_wave(std::string_view s) {
    if (s == "square" || s == "pulse") return wave::square;
    if (s == "triangle") return wave::triangle;
    if (s == "saw") return wave::saw;
    if (s == "sine") return wave::sine;
    if (s == "noise") return wave::noise;
    return std::nullopt;
}

struct voice_def {
    wave shape = wave::square;
    double duty = 0.5;
    bool absolute_pitch = false; // pitch given in the file rather than by the note played
    double pitch_from = 440.0;
    double pitch_to = 0.0; // 0: no sweep
    double bend = 0.0;     // semitones the pitch moves over the slide
    double slide = 0.0;    // seconds; 0: over the whole voice
    double transpose = 0.0;
    double start = 0.0;
    double attack = 0.002, decay = 0.05, sustain = 0.7, release = 0.05;
    double hold = -1.0; // effects: seconds the voice is held before it releases (-1: attack+decay)
    double volume = 1.0;
    double lowpass_from = 0.0, lowpass_to = 0.0;
    double highpass = 0.0;
    double vibrato_rate = 0.0, vibrato_depth = 0.0, vibrato_delay = 0.0;
    double arp_step = 0.0;
    std::vector<double> arp;
};

// Handles one property line of a voice. Returns false on an error or an unknown key (`known`
// tells which).
bool parse_voice_property(parser& p, const line& l, voice_def& v, bool& known) {
    known = true;
    const std::string_view key = l.words[0];
    std::vector<double> n;
    if (key == "wave") {
        auto w = l.words.size() == 2 ? parse_wave(l.words[1]) : std::nullopt;
        if (!w) return p.fail(l.number, "'wave' takes one of square pulse triangle saw sine noise");
        v.shape = *w;
    } else if (key == "duty") {
        if (!p.numbers(l, 1, 1, 0.05, 0.95, n)) return false;
        v.duty = n[0];
    } else if (key == "pitch") {
        if (l.words.size() < 2 || l.words.size() > 3) {
            return p.fail(l.number, "'pitch' takes a start and an optional end (Hz or note name)");
        }
        for (std::size_t i = 1; i < l.words.size(); ++i) {
            auto f = parse_pitch(l.words[i]);
            if (!f || *f < 1.0 || *f > 40000.0) {
                return p.fail(l.number, quoted(l.words[i]) + " is not a pitch");
            }
            (i == 1 ? v.pitch_from : v.pitch_to) = *f;
        }
        v.absolute_pitch = true;
    } else if (key == "slide") {
        if (!p.numbers(l, 1, 1, 0.0, 10.0, n)) return false;
        v.slide = n[0];
    } else if (key == "bend") {
        if (!p.numbers(l, 1, 1, -48.0, 48.0, n)) return false;
        v.bend = n[0];
    } else if (key == "transpose") {
        if (!p.numbers(l, 1, 1, -48.0, 48.0, n)) return false;
        v.transpose = n[0];
    } else if (key == "start") {
        if (!p.numbers(l, 1, 1, 0.0, 10.0, n)) return false;
        v.start = n[0];
    } else if (key == "env") {
        if (!p.numbers(l, 4, 4, 0.0, 10.0, n)) return false;
        if (n[2] > 1.0) return p.fail(l.number, "'env' sustain level must be 0..1");
        v.attack = n[0];
        v.decay = n[1];
        v.sustain = n[2];
        v.release = n[3];
    } else if (key == "hold") {
        if (!p.numbers(l, 1, 1, 0.0, 10.0, n)) return false;
        v.hold = n[0];
    } else if (key == "volume") {
        if (!p.numbers(l, 1, 1, 0.0, 4.0, n)) return false;
        v.volume = n[0];
    } else if (key == "lowpass") {
        if (!p.numbers(l, 1, 2, 10.0, 22000.0, n)) return false;
        v.lowpass_from = n[0];
        v.lowpass_to = n.size() > 1 ? n[1] : n[0];
    } else if (key == "highpass") {
        if (!p.numbers(l, 1, 1, 10.0, 22000.0, n)) return false;
        v.highpass = n[0];
    } else if (key == "vibrato") {
        if (!p.numbers(l, 2, 3, 0.0, 40.0, n)) return false;
        v.vibrato_rate = n[0];
        v.vibrato_depth = n[1];
        v.vibrato_delay = n.size() > 2 ? n[2] : 0.0;
    } else if (key == "arp") {
        if (!p.numbers(l, 2, 17, -48.0, 48.0, n)) return false;
        if (n[0] < 0.005) return p.fail(l.number, "'arp' step must be at least 0.005 seconds");
        v.arp_step = n[0];
        v.arp.assign(n.begin() + 1, n.end());
    } else {
        known = false;
        return false;
    }
    return true;
}

struct note_on {
    double f0 = 440.0, f1 = 440.0; // pitch at the start and at the end of the slide
    double gate = 0.1;             // seconds held before the release starts
    double velocity = 1.0;
    std::uint32_t seed = 1;
};

double gate_of_effect_voice(const voice_def& v) {
    return v.hold >= 0.0 ? v.hold : std::max(v.attack, min_attack) + v.decay;
}

double voice_seconds(const voice_def& v, double gate) {
    return gate + std::max(v.release, min_release);
}

// Residual of a band-limited step, added around each jump of a square or saw so that high notes
// do not fold back into audible aliasing.
inline double poly_blep(double t, double dt) {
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

inline double one_pole_coefficient(double hz) {
    return 1.0 - std::exp(-two_pi * std::min(hz, 20000.0) / out_rate);
}

// sin(2 pi p) for p in [0, 1), good to a few parts in a million: far below hearing, and much
// cheaper than std::sin in the inner loop.
inline double sine_of_phase(double p) {
    double x = p - 0.5; // sin(2 pi p) = -sin(2 pi x)
    if (x > 0.25) {
        x = 0.5 - x;
    } else if (x < -0.25) {
        x = -0.5 - x;
    }
    const double t = two_pi * x;
    const double t2 = t * t;
    return -t * (1.0 + t2 * (-1.0 / 6 + t2 * (1.0 / 120 + t2 * (-1.0 / 5040 + t2 / 362880))));
}

template <wave W>
void render_voice_as(const voice_def& v, const note_on& n, std::vector<float>& out, long at,
                     bool wrap) {
    const long size = long(out.size());
    if (size == 0 || (!wrap && at >= size)) return;
    const double attack = std::max(v.attack, min_attack);
    const double release = std::max(v.release, min_release);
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
    std::uint32_t rng = n.seed ? n.seed : 0x9e3779b9u;
    auto next_noise = [&rng] {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return double(rng) * (2.0 / 4294967295.0) - 1.0;
    };
    if constexpr (W == wave::noise) held_noise = next_noise();

    const double amp = v.volume * n.velocity;
    const double duty = v.duty;
    const double dc = 2.0 * duty - 1.0; // mean of the pulse, removed so it sits around zero
    // The envelope is exact at control-block edges and straight in between.
    const auto held_level = [&](long i) {
        if (i < attack_n) return double(i) / double(attack_n);
        if (i - attack_n < decay_n) {
            const double u = 1.0 - double(i - attack_n) / double(decay_n);
            return v.sustain + (1.0 - v.sustain) * u * u;
        }
        return v.sustain;
    };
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
    const double slide_mul = std::pow(n.f1 / n.f0, 1.0 / double(slide_n));
    double freq = n.f0;
    // The low-pass cutoff moves by a fixed ratio each control block.
    double cutoff = v.lowpass_from;
    const double cutoff_mul =
        v.lowpass_from > 0.0 && v.lowpass_to != v.lowpass_from
            ? std::pow(v.lowpass_to / v.lowpass_from, double(control_block) / double(written))
            : 1.0;
    std::size_t arp_index = std::size_t(-1);
    double arp_mul = 1.0;

    long idx = at % size;
    if (idx < 0) idx += size;
    float* const data = out.data();
    for (long block = 0; block < total; block += control_block) {
        const double t = double(block) / out_rate;
        if (!v.arp.empty()) {
            const auto k = std::size_t(t / v.arp_step) % v.arp.size();
            if (k != arp_index) {
                arp_index = k;
                arp_mul = std::exp2(v.arp[k] / 12.0);
            }
        }
        double modulation = arp_mul;
        if (v.vibrato_depth > 0.0 && t >= v.vibrato_delay) {
            const double ramp = std::min(1.0, (t - v.vibrato_delay) * 4.0);
            double vib_phase = v.vibrato_rate * t;
            vib_phase -= std::floor(vib_phase);
            modulation *= std::exp2(ramp * v.vibrato_depth * sine_of_phase(vib_phase) / 12.0);
        }
        const double lp_a = cutoff > 0.0 ? one_pole_coefficient(cutoff) : 0.0;
        const double lp_keep = 1.0 - lp_a;
        cutoff *= cutoff_mul;

        const long block_end = std::min(total, block + control_block);
        double level = envelope(block) * amp;
        const double level_step = (envelope(block_end) * amp - level) / double(block_end - block);
        for (long i = block; i < block_end; ++i) {

            const double dt = freq * modulation * inv_rate;
            double s = 0.0;
            if constexpr (W == wave::sine) {
                s = sine_of_phase(phase);
            } else if constexpr (W == wave::triangle) {
                double q = phase + 0.25;
                if (q >= 1.0) q -= 1.0;
                s = 1.0 - 4.0 * std::abs(q - 0.5);
            } else if constexpr (W == wave::saw) {
                if (dt < 0.5) s = 2.0 * phase - 1.0 - poly_blep(phase, dt);
            } else if constexpr (W == wave::square) {
                if (dt < 0.5) {
                    double q = phase + 1.0 - duty;
                    if (q >= 1.0) q -= 1.0;
                    s = (phase < duty ? 1.0 : -1.0) + poly_blep(phase, dt) - poly_blep(q, dt) - dc;
                }
            } else {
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
                hp_y = hp_y * hp_keep + s * hp_a;
                s -= hp_y;
            }

            data[idx] += float(s * level);
            level += level_step;
            if (++idx == size) {
                if (!wrap) return;
                idx = 0;
            }
        }
    }
}

// Adds one voice into `out` from sample `at`; with `wrap` the voice continues from the buffer's
// start when it runs past the end (music loops), otherwise it is cut at the end.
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
    if (peak <= 0.0f) return;
    const float scale = float(std::pow(10.0, peak_db / 20.0) / peak);
    for (float& s : samples)
        s *= scale;
}

bool parse_peak(parser& p, const line& l, double& peak_db) {
    std::vector<double> n;
    if (!p.numbers(l, 1, 1, -40.0, -1.2, n)) return false;
    peak_db = n[0];
    return true;
}

struct instrument {
    std::string name;
    int line = 0;
    std::vector<voice_def> voices;
    double gain = 1.0;
    double gate = 1.0; // fraction of a note's written length it is held
    int note = 60;     // played by the hits x and o
    double echo_steps = 0.0, echo_feedback = 0.0, echo_mix = 0.0;
};

struct step_token {
    enum kind_t { rest, hold, play } kind = rest;
    std::vector<int> notes; // empty: the instrument's own note
    double velocity = 1.0;
};

struct lane {
    std::size_t instrument = 0;
    int line = 0;
    std::vector<step_token> steps;
};

struct pattern {
    std::string name;
    int line = 0;
    std::vector<lane> lanes;
    int steps = 0;
};

struct channel {
    int line = 0;
    std::string label;
    std::vector<std::size_t> patterns;
};

bool is_track_keyword(std::string_view w) {
    return w == "tempo" || w == "steps" || w == "swing" || w == "peak" || w == "instrument" ||
           w == "pattern" || w == "order" || w == "voice";
}

bool parse_step_token(std::string_view w, step_token& t) {
    if (w == ".") {
        t.kind = step_token::rest;
        return true;
    }
    if (w == "-") {
        t.kind = step_token::hold;
        return true;
    }
    t.kind = step_token::play;
    if (w == "x") return true;
    if (w == "o") {
        t.velocity = 0.45;
        return true;
    }
    std::size_t pos = 0;
    while (pos <= w.size()) {
        std::size_t plus = w.find('+', pos);
        if (plus == std::string_view::npos) plus = w.size();
        auto n = parse_note(w.substr(pos, plus - pos));
        if (!n) return false;
        t.notes.push_back(*n);
        pos = plus + 1;
    }
    return true;
}

struct song {
    double tempo = 120.0;
    int steps_per_beat = 4;
    double swing = 0.0;
    double peak_db = default_peak_db;
    std::vector<instrument> instruments;
    std::vector<pattern> patterns;
    std::vector<channel> channels;
};

std::optional<std::size_t> find_instrument(const song& s, std::string_view name) {
    for (std::size_t i = 0; i < s.instruments.size(); ++i) {
        if (s.instruments[i].name == name) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> find_pattern(const song& s, std::string_view name) {
    for (std::size_t i = 0; i < s.patterns.size(); ++i) {
        if (s.patterns[i].name == name) return i;
    }
    return std::nullopt;
}

bool parse_song(parser& p, std::string_view text, song& s) {
    enum class section { top, instrument, pattern, order } at = section::top;
    struct pending_ref {
        int line;
        std::size_t channel;
        std::string_view name;
        int repeat;
    };
    std::vector<pending_ref> refs;
    bool have_tempo = false;
    std::vector<double> n;

    for (const line& l : split_lines(text)) {
        const std::string_view key = l.words[0];
        const std::string keys(key);
        if (key == "tempo") {
            if (!p.numbers(l, 1, 1, 30.0, 300.0, n)) return false;
            s.tempo = n[0];
            have_tempo = true;
            at = section::top;
        } else if (key == "steps") {
            if (!p.numbers(l, 1, 1, 1.0, 16.0, n)) return false;
            s.steps_per_beat = int(n[0]);
            at = section::top;
        } else if (key == "swing") {
            if (!p.numbers(l, 1, 1, 0.0, 0.5, n)) return false;
            s.swing = n[0];
            at = section::top;
        } else if (key == "peak") {
            if (!parse_peak(p, l, s.peak_db)) return false;
            at = section::top;
        } else if (key == "instrument") {
            if (l.words.size() != 2 || is_track_keyword(l.words[1])) {
                return p.fail(l.number, "'instrument' takes one name");
            }
            if (find_instrument(s, l.words[1])) {
                return p.fail(l.number, "instrument '" + std::string(l.words[1]) + "' twice");
            }
            s.instruments.push_back({});
            s.instruments.back().name = std::string(l.words[1]);
            s.instruments.back().line = l.number;
            at = section::instrument;
        } else if (key == "pattern") {
            if (l.words.size() != 2 || is_track_keyword(l.words[1])) {
                return p.fail(l.number, "'pattern' takes one name");
            }
            if (find_pattern(s, l.words[1])) {
                return p.fail(l.number, "pattern '" + std::string(l.words[1]) + "' twice");
            }
            s.patterns.push_back({});
            s.patterns.back().name = std::string(l.words[1]);
            s.patterns.back().line = l.number;
            at = section::pattern;
        } else if (key == "order") {
            if (l.words.size() != 1) return p.fail(l.number, "'order' stands alone on its line");
            at = section::order;
        } else if (at == section::instrument) {
            instrument& ins = s.instruments.back();
            if (key == "voice") {
                auto w = l.words.size() == 2 ? parse_wave(l.words[1]) : std::nullopt;
                if (!w) {
                    return p.fail(l.number,
                                  "'voice' takes one of square pulse triangle saw sine noise");
                }
                ins.voices.push_back({});
                ins.voices.back().shape = *w;
            } else if (key == "gain") {
                if (!p.numbers(l, 1, 1, 0.0, 4.0, n)) return false;
                ins.gain = n[0];
            } else if (key == "gate") {
                if (!p.numbers(l, 1, 1, 0.05, 1.0, n)) return false;
                ins.gate = n[0];
            } else if (key == "note") {
                auto note = l.words.size() == 2 ? parse_note(l.words[1]) : std::nullopt;
                if (!note) return p.fail(l.number, "'note' takes one note name, like C4");
                ins.note = *note;
            } else if (key == "echo") {
                if (!p.numbers(l, 3, 3, 0.0, 64.0, n)) return false;
                if (n[0] < 1.0 || n[1] > 0.9 || n[2] > 1.0) {
                    return p.fail(l.number, "'echo' takes steps (1+), feedback (0..0.9) and "
                                            "mix (0..1)");
                }
                ins.echo_steps = n[0];
                ins.echo_feedback = n[1];
                ins.echo_mix = n[2];
            } else {
                if (ins.voices.empty()) {
                    return p.fail(l.number,
                                  "'" + keys + "' before the first 'voice' of '" + ins.name + "'");
                }
                bool known = false;
                if (!parse_voice_property(p, l, ins.voices.back(), known)) {
                    if (!known) return p.fail(l.number, "unknown word '" + keys + "'");
                    return false;
                }
                if (ins.voices.back().hold >= 0.0) {
                    return p.fail(l.number, "'hold' is for effects; a note's length sets it");
                }
            }
        } else if (at == section::pattern) {
            pattern& pat = s.patterns.back();
            auto ins = find_instrument(s, key);
            if (!ins) return p.fail(l.number, "no instrument '" + keys + "' (define it first)");
            lane* ln = nullptr;
            for (lane& existing : pat.lanes) {
                if (existing.instrument == *ins) ln = &existing;
            }
            if (!ln) {
                pat.lanes.push_back({*ins, l.number, {}});
                ln = &pat.lanes.back();
            }
            for (std::size_t i = 1; i < l.words.size(); ++i) {
                if (l.words[i] == "|") continue;
                step_token t;
                if (!parse_step_token(l.words[i], t)) {
                    return p.fail(l.number, quoted(l.words[i]) +
                                                " is not a step (note like C4, chord like "
                                                "C4+E4, x, o, - or .)");
                }
                ln->steps.push_back(std::move(t));
            }
        } else if (at == section::order) {
            if (l.words.size() < 2) return p.fail(l.number, "an order line names its patterns");
            s.channels.push_back({l.number, keys, {}});
            for (std::size_t i = 1; i < l.words.size(); ++i) {
                std::string_view w = l.words[i];
                int repeat = 1;
                if (std::size_t star = w.find('*'); star != std::string_view::npos) {
                    auto r = parse_number(w.substr(star + 1));
                    if (!r || *r < 1 || *r > 64 || *r != std::floor(*r)) {
                        return p.fail(l.number, quoted(w) + ": repeat count 1..64");
                    }
                    repeat = int(*r);
                    w = w.substr(0, star);
                }
                refs.push_back({l.number, s.channels.size() - 1, w, repeat});
            }
        } else {
            return p.fail(l.number, "unknown word '" + keys + "'");
        }
    }

    if (!have_tempo) return p.fail(1, "the track needs a 'tempo'");
    for (const instrument& ins : s.instruments) {
        if (ins.voices.empty())
            return p.fail(ins.line, "instrument '" + ins.name + "' has no voice");
    }
    for (pattern& pat : s.patterns) {
        if (pat.lanes.empty()) return p.fail(pat.line, "pattern '" + pat.name + "' is empty");
        pat.steps = int(pat.lanes[0].steps.size());
        for (const lane& ln : pat.lanes) {
            if (int(ln.steps.size()) != pat.steps) {
                return p.fail(ln.line, "pattern '" + pat.name + "': this lane has " +
                                           std::to_string(ln.steps.size()) + " steps, the first " +
                                           std::to_string(pat.steps));
            }
        }
    }
    for (const pending_ref& r : refs) {
        auto pat = find_pattern(s, r.name);
        if (!pat) return p.fail(r.line, "no pattern '" + std::string(r.name) + "'");
        for (int k = 0; k < r.repeat; ++k)
            s.channels[r.channel].patterns.push_back(*pat);
    }
    if (s.channels.empty()) return p.fail(1, "the track needs an 'order'");
    int length = -1;
    for (const channel& c : s.channels) {
        int steps = 0;
        for (std::size_t pat : c.patterns)
            steps += s.patterns[pat].steps;
        if (length < 0) length = steps;
        if (steps != length) {
            return p.fail(c.line, "channel '" + c.label + "' lasts " + std::to_string(steps) +
                                      " steps, the first " + std::to_string(length));
        }
    }
    return true;
}

// A feedback delay run twice round the loop, so the echoes of the loop's end are already there
// at its start.
void circular_echo(std::vector<float>& bus, long delay, double feedback, double mix) {
    if (delay <= 0 || bus.empty()) return;
    std::vector<float> line(std::size_t(delay), 0.0f);
    std::size_t head = 0;
    double damp = 0.0;
    const double damp_a = one_pole_coefficient(3500.0); // echoes darken as they repeat
    for (int pass = 0; pass < 2; ++pass) {
        for (float& x : bus) {
            const double delayed = line[head];
            damp += damp_a * (delayed - damp);
            line[head] = float(x + feedback * damp);
            if (++head == line.size()) head = 0;
            if (pass == 1) x = float(x + mix * delayed);
        }
    }
}

} // namespace

sample_buffer synthesize_effect(std::string_view name, std::string_view text, std::string* error) {
    parser p(name, error);
    std::vector<voice_def> voices;
    double peak_db = default_peak_db;
    for (const line& l : split_lines(text)) {
        const std::string_view key = l.words[0];
        if (key == "voice") {
            auto w = l.words.size() == 2 ? parse_wave(l.words[1]) : std::nullopt;
            if (!w) {
                p.fail(l.number, "'voice' takes one of square pulse triangle saw sine noise");
                return {};
            }
            voices.push_back({});
            voices.back().shape = *w;
        } else if (key == "peak") {
            if (!parse_peak(p, l, peak_db)) return {};
        } else {
            if (voices.empty()) {
                p.fail(l.number, quoted(key) + " before the first 'voice'");
                return {};
            }
            bool known = false;
            if (!parse_voice_property(p, l, voices.back(), known)) {
                if (!known) p.fail(l.number, "unknown word '" + std::string(key) + "'");
                return {};
            }
        }
    }
    if (voices.empty()) {
        p.fail(1, "an effect needs at least one 'voice'");
        return {};
    }

    double seconds = 0.0;
    for (const voice_def& v : voices) {
        seconds = std::max(seconds, v.start + voice_seconds(v, gate_of_effect_voice(v)));
    }
    if (seconds > max_effect_seconds) {
        p.fail(1, "the effect lasts " + std::to_string(seconds) + " s, more than 10");
        return {};
    }

    sample_buffer out;
    out.rate = out_rate;
    out.samples.assign(std::size_t(std::ceil(seconds * out_rate)), 0.0f);
    std::uint32_t index = 0;
    for (const voice_def& v : voices) {
        note_on n;
        n.f0 = v.pitch_from * std::exp2(v.transpose / 12.0);
        n.f1 = v.pitch_to > 0.0 ? v.pitch_to * std::exp2(v.transpose / 12.0)
                                : n.f0 * std::exp2(v.bend / 12.0);
        n.gate = gate_of_effect_voice(v);
        n.seed = mix_seed(++index, 0x5eed);
        render_voice(v, n, out.samples, std::lround(v.start * out_rate), false);
    }
    normalise(out.samples, peak_db);
    return out;
}

sample_buffer synthesize_track(std::string_view name, std::string_view text, std::string* error) {
    parser p(name, error);
    song s;
    if (!parse_song(p, text, s)) return {};

    const double step_seconds = 60.0 / s.tempo / s.steps_per_beat;
    int total_steps = 0;
    for (std::size_t pat : s.channels[0].patterns)
        total_steps += s.patterns[pat].steps;
    const double seconds = total_steps * step_seconds;
    if (seconds > max_track_seconds || total_steps == 0) {
        p.fail(s.channels[0].line, "the loop must last between one step and 300 s");
        return {};
    }

    sample_buffer out;
    out.rate = out_rate;
    const auto length = std::size_t(std::lround(seconds * out_rate));
    out.samples.assign(length, 0.0f);

    // Every note of every instrument, in file order, so the noise seeds never depend on timing.
    struct job {
        const voice_def* voice;
        note_on note;
        long at;
    };
    std::vector<std::vector<job>> jobs(s.instruments.size());
    std::uint32_t counter = 0;
    for (const channel& c : s.channels) {
        int offset = 0;
        for (std::size_t pat_index : c.patterns) {
            const pattern& pat = s.patterns[pat_index];
            for (const lane& ln : pat.lanes) {
                const instrument& ins = s.instruments[ln.instrument];
                for (int st = 0; st < pat.steps; ++st) {
                    const step_token& t = ln.steps[std::size_t(st)];
                    if (t.kind != step_token::play) continue;
                    int len = 1;
                    while (st + len < pat.steps &&
                           ln.steps[std::size_t(st + len)].kind == step_token::hold) {
                        ++len;
                    }
                    const int abs_step = offset + st;
                    const double when =
                        (abs_step + (abs_step % 2 == 1 ? s.swing : 0.0)) * step_seconds;
                    std::vector<int> notes = t.notes;
                    if (notes.empty()) notes.push_back(ins.note);
                    for (int note : notes) {
                        for (const voice_def& v : ins.voices) {
                            note_on n;
                            if (v.absolute_pitch) {
                                n.f0 = v.pitch_from * std::exp2(v.transpose / 12.0);
                                n.f1 = v.pitch_to > 0.0 ? v.pitch_to * std::exp2(v.transpose / 12.0)
                                                        : n.f0 * std::exp2(v.bend / 12.0);
                            } else if (v.shape == wave::noise) {
                                n.f0 = n.f1 = out_rate; // white
                            } else {
                                n.f0 = midi_hz(note + v.transpose);
                                n.f1 = n.f0 * std::exp2(v.bend / 12.0);
                            }
                            n.gate = len * step_seconds * ins.gate;
                            n.velocity = t.velocity * ins.gain;
                            n.seed = mix_seed(++counter, std::uint32_t(note));
                            jobs[ln.instrument].push_back(
                                {&v, n, std::lround((when + v.start) * out_rate)});
                        }
                    }
                }
            }
            offset += pat.steps;
        }
    }

    // The notes are shared out in runs of about equal work, each rendered into a bus of its own
    // on a thread of its own. The runs depend only on the text and the buses are summed in a
    // fixed order, so the result is the same however the threads were scheduled.
    struct task {
        std::size_t instrument;
        std::size_t first, last; // range of jobs[instrument]
        std::vector<float> bus;
    };
    constexpr int max_runs = 8;
    const auto work_of = [](const job& j) {
        return j.note.gate + std::max(j.voice->release, min_release);
    };
    double work_total = 0.0;
    for (const auto& list : jobs) {
        for (const job& j : list)
            work_total += work_of(j);
    }
    const double share = work_total / max_runs;
    std::vector<task> tasks;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        double work = 0.0;
        std::size_t first = 0;
        for (std::size_t k = 0; k < jobs[i].size(); ++k) {
            work += work_of(jobs[i][k]);
            if (work >= share && k + 1 < jobs[i].size()) {
                tasks.push_back({i, first, k + 1, {}});
                first = k + 1;
                work = 0.0;
            }
        }
        if (first < jobs[i].size()) tasks.push_back({i, first, jobs[i].size(), {}});
    }
    const auto run = [&](task& t) {
        t.bus.assign(length, 0.0f);
        for (std::size_t k = t.first; k < t.last; ++k) {
            const job& j = jobs[t.instrument][k];
            render_voice(*j.voice, j.note, t.bus, j.at, true);
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < tasks.size(); ++t) {
        try {
            workers.emplace_back(run, std::ref(tasks[t]));
        } catch (const std::system_error&) {
            run(tasks[t]); // no thread to be had: render it here instead
        }
    }
    if (!tasks.empty()) run(tasks[0]);
    for (std::thread& w : workers)
        w.join();

    for (std::size_t t = 0; t < tasks.size();) {
        std::vector<float>& bus = tasks[t].bus;
        std::size_t next = t + 1;
        for (; next < tasks.size() && tasks[next].instrument == tasks[t].instrument; ++next) {
            for (std::size_t k = 0; k < length; ++k)
                bus[k] += tasks[next].bus[k];
            std::vector<float>().swap(tasks[next].bus);
        }
        const instrument& ins = s.instruments[tasks[t].instrument];
        if (ins.echo_mix > 0.0) {
            circular_echo(bus, std::lround(ins.echo_steps * step_seconds * out_rate),
                          ins.echo_feedback, ins.echo_mix);
        }
        for (std::size_t k = 0; k < length; ++k)
            out.samples[k] += bus[k];
        std::vector<float>().swap(bus);
        t = next;
    }
    normalise(out.samples, s.peak_db);
    return out;
}

} // namespace rf::audio
