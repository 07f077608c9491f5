// The words of a sound description (lines, numbers, notes, waves, voice properties) and effects.
#include "platform/audio/synth_parse.hpp"

#include "platform/num.hpp"

#include <cmath>
#include <optional>

namespace rf::audio::synth {

// Turns the text of a sound description into numbered lines of words, and those words into notes,
// wave shapes and checked voice settings. parse_effect drives the work for an effect: a 'voice'
// line opens a voice, and later property lines change the newest one. Errors go through the shared
// parser, which keeps the first message, and a false result is handed up to stop the reading. The
// words are views into the source text, so that text must outlive the lines.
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
        // The comment is cut before the words are split, so a ';' ends a word even without a space
        // before it.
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
        // Callers rely on this: they read words[0] and compute words.size() - 1 with no check of
        // their own.
        if (!ln.words.empty()) out.push_back(std::move(ln));
    }
    return out;
}

std::optional<double> parse_number(std::string_view s) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    return num::parse_real(s);
}

// Accepts a capital letter, an optional '#' or 'b', and exactly one octave digit. F#3 gives (3 +
// 1) * 12 + 5 + 1 = 54. An accidental may cross the octave, so Cb4 is 59, the same as B3.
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
    // The length test comes first because "C#" leaves i one past the end, where s[i] must not be
    // read.
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
    return (s[i] - '0' + 1) * 12 + semis;
}

namespace {

// A frequency written either in Hz or as a note name.
std::optional<double> parse_pitch(std::string_view s) {
    if (auto n = parse_note(s)) return midi_hz(*n);
    if (auto v = parse_number(s); v && *v > 0) return v;
    return std::nullopt;
}

} // namespace

std::string quoted(std::string_view w) {
    std::string s = "'";
    s += w;
    s += "'";
    return s;
}

std::optional<wave> parse_wave(std::string_view s) {
    if (s == "square" || s == "pulse") return wave::square;
    if (s == "triangle") return wave::triangle;
    if (s == "saw") return wave::saw;
    if (s == "sine") return wave::sine;
    if (s == "noise") return wave::noise;
    return std::nullopt;
}

// A value error leaves `known` true, so the caller does not add an unknown-word message to an
// error already recorded. Apart from 'pitch', which stores its start before it reads its end, a
// line that fails changes nothing in the voice.
bool parse_voice_property(parser& p, const line& l, voice_def& v, bool& known) {
    known = true;
    const std::string_view key = l.words[0];
    // p.numbers fills this and succeeds just when the count is within its limits, so the fixed
    // indices below exist.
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
            // The range is tested after conversion, so it applies to note names and plain Hz
            // alike. It also keeps the start pitch above zero, which the frequency ratio in the
            // renderer divides by.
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
        // p.numbers applies one range to all four values, 0..10 to suit the times, so the level
        // needs its own upper bound.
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
        // A single value sets both ends alike, which the renderer takes as a fixed cutoff.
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
        // One step time followed by 1 to 16 offsets in semitones: "arp 0.05 0 4 7" holds each of
        // 0, 4 and 7 for 0.05 seconds.
        if (!p.numbers(l, 2, 17, -48.0, 48.0, n)) return false;
        // The shared range admits zero and negative values for the sake of the offsets. The
        // renderer divides time by this step, so it must stay positive.
        if (n[0] < 0.005) return p.fail(l.number, "'arp' step must be at least 0.005 seconds");
        v.arp_step = n[0];
        v.arp.assign(n.begin() + 1, n.end());
    } else {
        known = false;
        return false;
    }
    return true;
}

// peak_db is written on success alone, so the caller's default survives a missing or faulty line.
bool parse_peak(parser& p, const line& l, double& peak_db) {
    std::vector<double> n;
    if (!p.numbers(l, 1, 1, -40.0, -1.2, n)) return false;
    peak_db = n[0];
    return true;
}

// Returning false lets callers write "return p.fail(...)". The failure is remembered even when no
// error string was given.
bool parser::fail(int line_number, const std::string& message) {
    if (error_ && !failed_) {
        *error_ = std::string(name_) + " line " + std::to_string(line_number) + ": " + message;
    }
    failed_ = true;
    return false;
}

// Both bounds are inclusive. `out` is cleared once the count is right, and after a bad value it
// holds the numbers read before it. The line must have at least its key word, or the unsigned
// count would wrap.
bool parser::numbers(const line& l, std::size_t count_min, std::size_t count_max, double lo,
                     double hi, std::vector<double>& out) {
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

// Shortens a limit for messages: "0.050000" becomes "0.05", and "10.000000" loses its zeros and
// then the point. The decimal point is what stops the loop from eating the zeros of a whole
// number.
std::string parser::trim(double v) {
    std::string s = num::to_fixed(v, 6);
    while (s.size() > 1 && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Twelve semitones double the frequency, so 81 gives 880 Hz and 60 about 261.63 Hz. Fractional
// notes work too.
double midi_hz(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

// Voices are appended to what the vector already holds, and after a failure those read so far
// remain in it.
bool parse_effect(parser& p, std::string_view text, std::vector<voice_def>& voices,
                  double& peak_db) {
    for (const line& l : split_lines(text)) {
        const std::string_view key = l.words[0];
        if (key == "voice") {
            auto w = l.words.size() == 2 ? parse_wave(l.words[1]) : std::nullopt;
            if (!w) {
                p.fail(l.number, "'voice' takes one of square pulse triangle saw sine noise");
                return false;
            }
            voices.push_back({});
            voices.back().shape = *w;
        } else if (key == "peak") {
            // A peak line leaves the current voice open, so its properties may continue
            // afterwards.
            if (!parse_peak(p, l, peak_db)) return false;
        } else {
            if (voices.empty()) {
                p.fail(l.number, quoted(key) + " before the first 'voice'");
                return false;
            }
            bool known = false;
            if (!parse_voice_property(p, l, voices.back(), known)) {
                if (!known) p.fail(l.number, "unknown word '" + std::string(key) + "'");
                return false;
            }
        }
    }
    if (voices.empty()) {
        p.fail(1, "an effect needs at least one 'voice'");
        return false;
    }
    return true;
}

} // namespace rf::audio::synth
