// A .song track read into instruments, patterns and the order its channels play them in.
#include "platform/audio/synth_parse.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace rf::audio::synth {
namespace {

// Reads a track in one pass and then checks it as a whole. parse_song keeps the current section,
// lets track words switch it, and hands other lines to the reader for that section. Lanes look up
// their instrument at once, so instruments must be defined above the patterns that use them. Order
// lines keep pattern names as pending_ref entries, which check_song resolves at the end, so
// patterns may follow the order. All of this fills one song, which stays partly filled after an
// error.
bool is_track_keyword(std::string_view w) {
    // These words are refused as names: parse_song tests for its track words first, so a lane for
    // an instrument called "steps" would be read as the setting.
    return w == "tempo" || w == "steps" || w == "swing" || w == "peak" || w == "instrument" ||
           w == "pattern" || w == "order" || w == "voice";
}

// Expects a fresh token, since it sets just what differs from the defaults. After a failed chord
// the notes before the bad one remain in it.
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
    // The empty note list stands for the instrument's own note.
    if (w == "x") return true;
    if (w == "o") {
        t.velocity = 0.45;
        return true;
    }
    std::size_t pos = 0;
    // The '<=' lets a trailing '+' be caught. In "C4+" the position reaches 3, the length, and one
    // more round hands an empty piece to parse_note, which refuses it. A good chord such as
    // "C4+E4" gives 60 and 64.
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

// Gives an index instead of a pointer because the vector still grows while the track is read.
// parse_song refuses duplicate names, so the first match is the sole one.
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
    // Kept so that a name that turns out to be unknown can be reported at the line that used it.
    int line;
    // An index into song::channels, which stays valid as later order lines add channels.
    std::size_t channel;
    // A view into the text given to parse_song, which is still alive when check_song reads it.
    std::string_view name;
    int repeat;
};

// A line inside an instrument: its own settings, or a property of its latest voice.
bool parse_instrument_line(parser& p, const line& l, song& s) {
    const std::string_view key = l.words[0];
    const std::string keys(key);
    std::vector<double> n;
    // The instrument section is entered just after an instrument has been added, so back() exists.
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
        // The wide range has to fit the step count; the test below narrows each of the three
        // values.
        if (!p.numbers(l, 3, 3, 0.0, 64.0, n)) return false;
        if (n[0] < 1.0 || n[1] > 0.9 || n[2] > 1.0) {
            return p.fail(l.number, "'echo' takes steps (1+), feedback (0..0.9) and "
                                    "mix (0..1)");
        }
        ins.echo_steps = n[0];
        ins.echo_feedback = n[1];
        ins.echo_mix = n[2];
    } else {
        // Whatever is not an instrument setting is taken as a voice property, so it needs a voice
        // to go to.
        if (ins.voices.empty()) {
            return p.fail(l.number,
                          "'" + keys + "' before the first 'voice' of '" + ins.name + "'");
        }
        bool known = false;
        if (!parse_voice_property(p, l, ins.voices.back(), known)) {
            if (!known) return p.fail(l.number, "unknown word '" + keys + "'");
            return false;
        }
        // The property reader is shared with effects and accepts 'hold'. The field starts at -1
        // and the reader stores 0..10, so a value of zero or more shows that this line set it.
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
    // A further line for the same instrument continues its lane, so a long pattern can be split
    // over several lines. The pointer stays good because no lane is added after it is set.
    for (lane& existing : pat.lanes) {
        if (existing.instrument == *ins) ln = &existing;
    }
    if (!ln) {
        // The lane keeps the number of its first line, which is where check_song reports a wrong
        // length.
        pat.lanes.push_back({*ins, l.number, {}});
        ln = &pat.lanes.back();
    }
    for (std::size_t i = 1; i < l.words.size(); ++i) {
        // A bar sign is for the reader's eye and takes no time: "C4 - | E4 ." is four steps.
        if (l.words[i] == "|") continue;
        // Made anew for each word, so notes and velocity do not carry over from the step before.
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
    // Each order line makes its own channel, even when the label has been used before.
    s.channels.push_back({l.number, keys, {}});
    for (std::size_t i = 1; i < l.words.size(); ++i) {
        std::string_view w = l.words[i];
        int repeat = 1;
        if (std::size_t star = w.find('*'); star != std::string_view::npos) {
            auto r = parse_number(w.substr(star + 1));
            // The floor test refuses fractions such as 2.5, and the upper limit bounds how far one
            // word can lengthen a channel.
            if (!r || *r < 1 || *r > 64 || *r != std::floor(*r)) {
                return p.fail(l.number, quoted(w) + ": repeat count 1..64");
            }
            repeat = int(*r);
            // Leaves the bare name for the later lookup: "A*4" becomes "A" with a repeat of 4.
            w = w.substr(0, star);
        }
        refs.push_back({l.number, s.channels.size() - 1, w, repeat});
    }
    return true;
}

// What holds only for the whole track: every name known, every lane and channel as long as the
// first.
bool check_song(parser& p, song& s, const std::vector<pending_ref>& refs, bool have_tempo) {
    // song::tempo has a default, so its value cannot tell whether the track set one; the flag can.
    if (!have_tempo) return p.fail(1, "the track needs a 'tempo'");
    for (const instrument& ins : s.instruments) {
        if (ins.voices.empty())
            return p.fail(ins.line, "instrument '" + ins.name + "' has no voice");
    }
    for (pattern& pat : s.patterns) {
        if (pat.lanes.empty()) return p.fail(pat.line, "pattern '" + pat.name + "' is empty");
        // The first lane sets the length of the pattern. This must be filled in before the channel
        // totals below, which add it up.
        pat.steps = int(pat.lanes[0].steps.size());
        for (const lane& ln : pat.lanes) {
            if (int(ln.steps.size()) != pat.steps) {
                return p.fail(ln.line, "pattern '" + pat.name + "': this lane has " +
                                           std::to_string(ln.steps.size()) + " steps, the first " +
                                           std::to_string(pat.steps));
            }
        }
    }
    // The references are in reading order, so each channel gets its patterns as written: "A*2 B"
    // becomes A, A, B.
    for (const pending_ref& r : refs) {
        auto pat = find_pattern(s, r.name);
        if (!pat) return p.fail(r.line, "no pattern '" + std::string(r.name) + "'");
        for (int k = 0; k < r.repeat; ++k)
            s.channels[r.channel].patterns.push_back(*pat);
    }
    if (s.channels.empty()) return p.fail(1, "the track needs an 'order'");
    // -1 marks that no channel has been measured yet. Zero would not do, since lanes without steps
    // make a total of zero possible.
    int length = -1;
    for (const channel& c : s.channels) {
        int steps = 0;
        for (std::size_t pat : c.patterns)
            steps += s.patterns[pat].steps;
        if (length < 0) length = steps;
        // Totals are compared, not the lists of patterns. With A of 16 steps and B of 8, "A B*2"
        // and "A*2" both last 32 and agree.
        if (steps != length) {
            return p.fail(c.line, "channel '" + c.label + "' lasts " + std::to_string(steps) +
                                      " steps, the first " + std::to_string(length));
        }
    }
    return true;
}

} // namespace

bool parse_song(parser& p, std::string_view text, song& s) {
    enum class section { top, instrument, pattern, order } at = section::top;
    std::vector<pending_ref> refs;
    bool have_tempo = false;
    std::vector<double> n;

    for (const line& l : split_lines(text)) {
        const std::string_view key = l.words[0];
        const std::string keys(key);
        // Track words are tested before the section, so they work anywhere. A setting returns to
        // the top section, so an instrument or pattern it interrupts cannot be continued below it.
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
            // Reached in the top section alone, since the other sections hand their lines to a
            // reader.
            return p.fail(l.number, "unknown word '" + keys + "'");
        }
    }

    // Runs after the last line because pattern names, lane lengths and channel lengths can be
    // judged only once everything is read.
    return check_song(p, s, refs, have_tempo);
}

} // namespace rf::audio::synth
