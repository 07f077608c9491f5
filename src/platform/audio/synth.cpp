// Sound synthesis: effects rendered voice by voice, tracks through track_render.
#include "platform/audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/synth_parse.hpp"
#include "platform/audio/synth_voice.hpp"
#include "platform/audio/track_render.hpp"
#include "platform/num.hpp"

namespace rf::audio {

using namespace synth;

namespace {

// Renders an effect by parsing it into voices, sizing one buffer to the latest voice end,
// rendering each voice into it and normalising the result. Tracks are handed to track_render.
// Longer effects than this are refused before the buffer is allocated.
constexpr double max_effect_seconds = 10.0;

} // namespace

sample_buffer synthesize_effect(std::string_view name, std::string_view text, std::string* error) {
    parser p(name, error);
    std::vector<voice_def> voices;
    double peak_db = default_peak_db;
    if (!parse_effect(p, text, voices, peak_db)) return {};

    double seconds = 0.0;
    for (const voice_def& v : voices) {
        // The longest reach counts, not the sum: voices ending at 0.3 s and 0.5 s make an effect
        // of 0.5 s.
        seconds = std::max(seconds, v.start + voice_seconds(v, gate_of_effect_voice(v)));
    }
    if (seconds > max_effect_seconds) {
        p.fail(1, "the effect lasts " + num::to_fixed(seconds, 6) + " s, more than 10");
        return {};
    }

    sample_buffer out;
    out.rate = out_rate;
    out.samples.assign(std::size_t(std::ceil(seconds * out_rate)), 0.0f);
    std::uint32_t index = 0;
    for (const voice_def& v : voices) {
        note_on n;
        // Transpose is in semitones, so 12 turns 440 into 880. The end pitch is transposed too;
        // without one, the bend starts from the already transposed f0.
        n.f0 = v.pitch_from * std::exp2(v.transpose / 12.0);
        n.f1 = v.pitch_to > 0.0 ? v.pitch_to * std::exp2(v.transpose / 12.0)
                                : n.f0 * std::exp2(v.bend / 12.0);
        n.gate = gate_of_effect_voice(v);
        // Depends only on the voice's place in the list, so each run gives the same seeds.
        n.seed = mix_seed(++index, 0x5eed);
        render_voice(v, n, out.samples, std::lround(v.start * out_rate), false);
    }
    normalise(out.samples, peak_db);
    return out;
}

sample_buffer synthesize_track(std::string_view name, std::string_view text, std::string* error) {
    return track_render(name, text, error).render_all();
}

} // namespace rf::audio
