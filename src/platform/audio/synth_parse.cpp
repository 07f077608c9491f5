// Reads the .sfx and .song texts into voice, instrument and pattern definitions.
#include "platform/audio/synth_parse.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace rf::audio::synth {
namespace {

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

std::optional<wave> parse_wave(std::string_view s) {
    if (s == "square" || s == "pulse") return wave::square;
    if (s == "triangle") return wave::triangle;
    if (s == "saw") return wave::saw;
    if (s == "sine") return wave::sine;
    if (s == "noise") return wave::noise;
    return std::nullopt;
}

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

bool parse_peak(parser& p, const line& l, double& peak_db) {
    std::vector<double> n;
    if (!p.numbers(l, 1, 1, -40.0, -1.2, n)) return false;
    peak_db = n[0];
    return true;
}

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

// A name used in an order line, looked up once every pattern is known.
struct pending_ref {
    int line;
    std::size_t channel;
    std::string_view name;
    int repeat;
};

// A line inside an instrument: its own settings, or a property of its latest voice.
bool parse_instrument_line(parser& p, const line& l, song& s) {
    const std::string_view key = l.words[0];
    const std::string keys(key);
    std::vector<double> n;
    instrument& ins = s.instruments.back();
    if (key == "voice") {
        auto w = l.words.size() == 2 ? parse_wave(l.words[1]) : std::nullopt;
        if (!w) {
            return p.fail(l.number, "'voice' takes one of square pulse triangle saw sine noise");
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
    return true;
}

// A line inside a pattern: one instrument's lane of steps (a lane may go on over several lines).
bool parse_lane_line(parser& p, const line& l, song& s) {
    const std::string_view key = l.words[0];
    const std::string keys(key);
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
            return p.fail(l.number, quoted(l.words[i]) + " is not a step (note like C4, chord like "
                                                         "C4+E4, x, o, - or .)");
        }
        ln->steps.push_back(std::move(t));
    }
    return true;
}

// A line of the order: a channel and the patterns it plays, each with its repeat count.
bool parse_order_line(parser& p, const line& l, song& s, std::vector<pending_ref>& refs) {
    const std::string keys(l.words[0]);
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
    return true;
}

// What holds only for the whole track: every name known, every lane and channel as long as the
// first.
bool check_song(parser& p, song& s, const std::vector<pending_ref>& refs, bool have_tempo) {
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

} // namespace

bool parser::fail(int line_number, const std::string& message) {
    if (error_ && !failed_) {
        *error_ = std::string(name_) + " line " + std::to_string(line_number) + ": " + message;
    }
    failed_ = true;
    return false;
}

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

std::string parser::trim(double v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

double midi_hz(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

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

bool parse_song(parser& p, std::string_view text, song& s) {
    enum class section { top, instrument, pattern, order } at = section::top;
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
            if (!parse_instrument_line(p, l, s)) return false;
        } else if (at == section::pattern) {
            if (!parse_lane_line(p, l, s)) return false;
        } else if (at == section::order) {
            if (!parse_order_line(p, l, s, refs)) return false;
        } else {
            return p.fail(l.number, "unknown word '" + keys + "'");
        }
    }

    return check_song(p, s, refs, have_tempo);
}

} // namespace rf::audio::synth
