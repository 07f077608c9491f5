// Sound descriptions (.sfx effects, .song tracks, docs/sound.md) read into plain definitions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rf::audio::synth {

inline constexpr double default_peak_db = -1.5;

struct line {
    int number = 0;
    std::vector<std::string_view> words;
};

class parser {
  public:
    parser(std::string_view name, std::string* error) : name_(name), error_(error) {}

    // Records the first error as "NAME line N: message"; returns false.
    bool fail(int line_number, const std::string& message);
    bool failed() const { return failed_; }

    // Reads words[1..] as numbers within [lo, hi]; `count_min`..`count_max` of them.
    bool numbers(const line& l, std::size_t count_min, std::size_t count_max, double lo, double hi,
                 std::vector<double>& out);

  private:
    static std::string trim(double v);

    std::string_view name_;
    std::string* error_;
    bool failed_ = false;
};

enum class wave { square, triangle, saw, sine, noise };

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

struct song {
    double tempo = 120.0;
    int steps_per_beat = 4;
    double swing = 0.0;
    double peak_db = default_peak_db;
    std::vector<instrument> instruments;
    std::vector<pattern> patterns;
    std::vector<channel> channels;
};

// The description's lines (a ';' starts a comment), each cut into words; empty lines left out.
std::vector<line> split_lines(std::string_view text);
// A number as written, a leading '+' allowed; none unless the whole word is a finite number.
std::optional<double> parse_number(std::string_view s);
// "C4", "F#3", "Bb5" as a MIDI note number (C4 = 60, A4 = 69).
std::optional<int> parse_note(std::string_view s);
// A word in single quotes, for messages.
std::string quoted(std::string_view w);
std::optional<wave> parse_wave(std::string_view s);
// Handles one property line of a voice. Returns false on an error or an unknown key (`known`
// tells which).
bool parse_voice_property(parser& p, const line& l, voice_def& v, bool& known);
// A 'peak' line: the level the whole buffer is scaled to.
bool parse_peak(parser& p, const line& l, double& peak_db);

// A MIDI note number (C4 = 60, A4 = 69) as a frequency.
double midi_hz(double note);

// The voices of an effect and its peak; false after p.fail(...).
bool parse_effect(parser& p, std::string_view text, std::vector<voice_def>& voices,
                  double& peak_db);

bool parse_song(parser& p, std::string_view text, song& s);

} // namespace rf::audio::synth
