// The voice renderer: one voice of a note added into a sample bus, and the bus's finishing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/synth_parse.hpp"

namespace rf::audio::synth {

constexpr int out_rate = 44100;
// Shortest ramps at either end of a note: anything quicker is heard as a click.
constexpr double min_attack = 0.0005;
constexpr double min_release = 0.003;

struct note_on {
    double f0 = 440.0, f1 = 440.0; // pitch at the start and at the end of the slide
    double gate = 0.1;             // seconds held before the release starts
    double velocity = 1.0;
    std::uint32_t seed = 1;
};

// Seconds an effect's voice is held before it releases.
double gate_of_effect_voice(const voice_def& v);
// Seconds a voice sounds when held for `gate`, its release included.
double voice_seconds(const voice_def& v, double gate);

// Adds one voice into `out` from sample `at`; with `wrap` the voice continues from the buffer's
// start when it runs past the end (music loops), otherwise it is cut at the end.
void render_voice(const voice_def& v, const note_on& n, std::vector<float>& out, long at,
                  bool wrap);

// A noise seed from two numbers, never 0.
std::uint32_t mix_seed(std::uint32_t a, std::uint32_t b);

// Scales the buffer so its peak sits at `peak_db`.
void normalise(std::vector<float>& samples, double peak_db);
// The factor that does it for a buffer of that peak (1 for silence).
float normalise_scale(float peak, double peak_db);

// A feedback delay run twice round the loop, so the echoes of the loop's end are already there
// at its start.
void circular_echo(std::vector<float>& bus, long delay, double feedback, double mix);

// The same echo a piece at a time: each run carries it up to `count` samples further along its
// two passes round `bus` and returns how many it did.
class echo_pass {
  public:
    echo_pass(long delay, double feedback, double mix);
    std::size_t run(std::vector<float>& bus, std::size_t count);
    bool done() const { return pass_ == 2; }

  private:
    std::vector<float> line_;
    std::size_t head_ = 0, at_ = 0;
    int pass_ = 0;
    double damp_ = 0.0;
    double feedback_, mix_;
};

} // namespace rf::audio::synth
