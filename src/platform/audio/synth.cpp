// Sound synthesis: effects rendered voice by voice, tracks note by note in runs on threads (one
// after another where there are no threads).
#include "platform/audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <system_error>
#include <vector>

#include "platform/browser_page.hpp"
#if !defined(RF_BROWSER)
#include <thread>
#endif

#include "platform/audio/synth_parse.hpp"
#include "platform/audio/synth_voice.hpp"
#include "platform/num.hpp"

namespace rf::audio {

using namespace synth;

namespace {

constexpr double max_effect_seconds = 10.0;
constexpr double max_track_seconds = 300.0;

// One voice of one note, and the sample it starts at.
struct job {
    const voice_def* voice;
    note_on note;
    long at;
};

// Every note of every instrument, in file order, so the noise seeds never depend on timing.
std::vector<std::vector<job>> schedule_notes(const song& s, double step_seconds) {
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
    return jobs;
}

// A run of one instrument's notes rendered into a bus of its own.
struct task {
    std::size_t instrument;
    std::size_t first, last; // range of jobs[instrument]
    std::vector<float> bus;
};

// The notes are shared out in runs of about equal work, each rendered into a bus of its own
// on a thread of its own. The runs depend only on the text and the buses are summed in a
// fixed order, so the result is the same however the threads were scheduled.
std::vector<task> render_in_runs(const std::vector<std::vector<job>>& jobs, std::size_t length) {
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
#if defined(RF_BROWSER)
    // No threads: a thread made there would not fail softly but end the program.
    for (task& t : tasks)
        run(t);
#else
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
#endif
    return tasks;
}

// The runs summed per instrument in a fixed order, each instrument's echo added, into `out`.
void mix_runs(std::vector<task>& tasks, const song& s, double step_seconds,
              std::vector<float>& out) {
    const std::size_t length = out.size();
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
            out[k] += bus[k];
        std::vector<float>().swap(bus);
        t = next;
    }
}

} // namespace

sample_buffer synthesize_effect(std::string_view name, std::string_view text, std::string* error) {
    parser p(name, error);
    std::vector<voice_def> voices;
    double peak_db = default_peak_db;
    if (!parse_effect(p, text, voices, peak_db)) return {};

    double seconds = 0.0;
    for (const voice_def& v : voices) {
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

    std::vector<task> tasks = render_in_runs(schedule_notes(s, step_seconds), length);
    mix_runs(tasks, s, step_seconds, out.samples);
    normalise(out.samples, s.peak_db);
    return out;
}

} // namespace rf::audio
