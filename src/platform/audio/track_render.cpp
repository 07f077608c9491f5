// Tracks: their notes scheduled, shared out in runs, rendered and mixed.
#include "platform/audio/track_render.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <vector>

#include "platform/audio/synth_parse.hpp"
#include "platform/audio/synth_voice.hpp"
#include "platform/browser_page.hpp"
#if !defined(RF_BROWSER)
#include <thread>
#endif

namespace rf::audio {

using namespace synth;

namespace {

constexpr double max_track_seconds = 300.0;
constexpr int max_runs = 8;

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

// The seconds of sound a note's voice makes.
double work_of(const job& j) {
    return j.note.gate + std::max(j.voice->release, min_release);
}

// A run of one instrument's notes: jobs[instrument][first, last).
struct run {
    std::size_t instrument;
    std::size_t first, last;
};

std::vector<run> plan_runs(const std::vector<std::vector<job>>& jobs) {
    double work_total = 0.0;
    for (const auto& list : jobs) {
        for (const job& j : list)
            work_total += work_of(j);
    }
    const double share = work_total / max_runs;
    std::vector<run> runs;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        double work = 0.0;
        std::size_t first = 0;
        for (std::size_t k = 0; k < jobs[i].size(); ++k) {
            work += work_of(jobs[i][k]);
            if (work >= share && k + 1 < jobs[i].size()) {
                runs.push_back({i, first, k + 1});
                first = k + 1;
                work = 0.0;
            }
        }
        if (first < jobs[i].size()) runs.push_back({i, first, jobs[i].size()});
    }
    return runs;
}

} // namespace

struct track_render::state {
    song s;
    double step_seconds = 0.0;
    std::size_t length = 0;
    std::vector<std::vector<job>> jobs;
    std::vector<run> runs;

    // Where the piecewise rendering stands: run `at`, its note `note`, and for the passes over
    // the whole loop, the sample `pos`. Every bus is `length` samples long; each is made and
    // zeroed a piece at a time too, so that no step touches megabytes of fresh memory at once.
    enum class step { clear_out, clear_bus, notes, merge, echo, add, peak, scale, done };
    step next = step::clear_out;
    std::size_t at = 0, note = 0, pos = 0;
    bool started = false;
    std::vector<float> bus;    // the run being rendered
    std::vector<float> summed; // the runs of one instrument summed so far
    std::vector<float> out;
    std::unique_ptr<echo_pass> echo;
    float peak = 0.0f, scale = 1.0f;

    const instrument& instrument_of(const run& r) const { return s.instruments[r.instrument]; }
    bool first_of_instrument(std::size_t r) const {
        return r == 0 || runs[r - 1].instrument != runs[r].instrument;
    }
    bool last_of_instrument(std::size_t r) const {
        return r + 1 == runs.size() || runs[r + 1].instrument != runs[r].instrument;
    }
    void render_note(const job& j, std::vector<float>& into) const {
        render_voice(*j.voice, j.note, into, j.at, true);
    }
    long echo_delay(const instrument& ins) const {
        return std::lround(ins.echo_steps * step_seconds * out_rate);
    }

    // Samples [from, to) of a pass over the loop, at most `room` of them, and `pos` moved on;
    // true when the pass is through (and `pos` back at 0).
    bool span(std::size_t room, std::size_t& from, std::size_t& to) {
        from = pos;
        to = pos + std::min(std::max<std::size_t>(room, 1), length - pos);
        pos = to == length ? 0 : to;
        return to == length;
    }
    // Zeroes the next piece of `b` (emptied and reserved at the start); true once it is whole.
    bool zero(std::vector<float>& b, std::size_t room, std::size_t& made) {
        if (b.capacity() < length) b.reserve(length);
        const std::size_t to =
            b.size() + std::min(std::max<std::size_t>(room, 1), length - b.size());
        made = to - b.size();
        b.resize(to, 0.0f);
        return b.size() == length;
    }
    void start_run(std::size_t r) {
        at = r;
        note = r < runs.size() ? runs[r].first : 0;
        bus.clear();
        next = r < runs.size() ? step::clear_bus : step::peak;
    }

    // One step of the piecewise rendering, of about `room` samples at most (a note is one step
    // however long); the samples of sound it made or went over.
    std::size_t advance(std::size_t room) {
        std::size_t from = 0, to = 0, made = 0;
        switch (next) {
        case step::clear_out:
            if (zero(out, room, made)) start_run(0);
            return made;
        case step::clear_bus:
            if (zero(bus, room, made)) next = step::notes;
            return made;
        case step::notes: {
            const run& r = runs[at];
            if (note < r.last) {
                const job& j = jobs[r.instrument][note++];
                render_note(j, bus);
                return static_cast<std::size_t>(work_of(j) * out_rate);
            }
            if (first_of_instrument(at)) {
                summed.swap(bus);
                after_merge();
            } else {
                next = step::merge;
            }
            return 0;
        }
        case step::merge: {
            // The buses of one instrument are summed in run order, as render_all sums them.
            const bool through = span(room, from, to);
            for (std::size_t k = from; k < to; ++k)
                summed[k] += bus[k];
            if (through) after_merge();
            return to - from;
        }
        case step::echo:
            made = echo->run(summed, std::max<std::size_t>(room, 1));
            if (echo->done()) {
                echo.reset();
                next = step::add;
            }
            return made;
        case step::add: {
            const bool through = span(room, from, to);
            for (std::size_t k = from; k < to; ++k)
                out[k] += summed[k];
            if (through) start_run(at + 1);
            return to - from;
        }
        case step::peak: {
            const bool through = span(room, from, to);
            for (std::size_t k = from; k < to; ++k)
                peak = std::max(peak, std::abs(out[k]));
            if (through) {
                scale = normalise_scale(peak, s.peak_db);
                next = peak > 0.0f ? step::scale : step::done;
            }
            return to - from;
        }
        case step::scale: {
            const bool through = span(room, from, to);
            for (std::size_t k = from; k < to; ++k)
                out[k] *= scale;
            if (through) next = step::done;
            return to - from;
        }
        case step::done:
            break;
        }
        return 0;
    }

    // After a run is summed into its instrument: the next run, or the instrument's echo and
    // then its addition into the track.
    void after_merge() {
        if (!last_of_instrument(at)) {
            start_run(at + 1);
            return;
        }
        const instrument& ins = instrument_of(runs[at]);
        const long delay = echo_delay(ins);
        if (ins.echo_mix > 0.0 && delay > 0 && length > 0) {
            echo = std::make_unique<echo_pass>(delay, ins.echo_feedback, ins.echo_mix);
            next = step::echo;
        } else {
            next = step::add;
        }
    }
};

track_render::track_render(std::string_view name, std::string_view text, std::string* error) {
    auto st = std::make_unique<state>();
    parser p(name, error);
    if (!parse_song(p, text, st->s)) return;
    song& s = st->s;
    st->step_seconds = 60.0 / s.tempo / s.steps_per_beat;
    int total_steps = 0;
    for (std::size_t pat : s.channels[0].patterns)
        total_steps += s.patterns[pat].steps;
    const double seconds = total_steps * st->step_seconds;
    if (seconds > max_track_seconds || total_steps == 0) {
        p.fail(s.channels[0].line, "the loop must last between one step and 300 s");
        return;
    }
    st->length = std::size_t(std::lround(seconds * out_rate));
    st->jobs = schedule_notes(s, st->step_seconds);
    st->runs = plan_runs(st->jobs);
    s_ = std::move(st);
}

track_render::~track_render() = default;
track_render::track_render(track_render&&) noexcept = default;
track_render& track_render::operator=(track_render&&) noexcept = default;

bool track_render::failed() const {
    return !s_;
}

sample_buffer track_render::render_all() {
    if (!s_) return {};
    state& st = *s_;
    if (st.started) {
        while (!finished())
            render_some(static_cast<std::size_t>(-1));
        return take();
    }
    st.out.assign(st.length, 0.0f);
    // Every run into a bus of its own, side by side.
    std::vector<std::vector<float>> buses(st.runs.size());
    const auto render = [&](std::size_t r) {
        buses[r].assign(st.length, 0.0f);
        for (std::size_t k = st.runs[r].first; k < st.runs[r].last; ++k)
            st.render_note(st.jobs[st.runs[r].instrument][k], buses[r]);
    };
#if defined(RF_BROWSER)
    // No threads: a thread made there would not fail softly but end the program.
    for (std::size_t r = 0; r < st.runs.size(); ++r)
        render(r);
#else
    std::vector<std::thread> workers;
    for (std::size_t r = 1; r < st.runs.size(); ++r) {
        try {
            workers.emplace_back(render, r);
        } catch (const std::system_error&) {
            render(r); // no thread to be had: render it here instead
        }
    }
    if (!st.runs.empty()) render(0);
    for (std::thread& w : workers)
        w.join();
#endif
    // Summed per instrument in run order, each instrument's echo added.
    for (std::size_t r = 0; r < st.runs.size();) {
        std::vector<float>& bus = buses[r];
        std::size_t next = r + 1;
        for (; next < st.runs.size() && st.runs[next].instrument == st.runs[r].instrument; ++next) {
            for (std::size_t k = 0; k < st.length; ++k)
                bus[k] += buses[next][k];
            std::vector<float>().swap(buses[next]);
        }
        const instrument& ins = st.instrument_of(st.runs[r]);
        if (ins.echo_mix > 0.0)
            circular_echo(bus, st.echo_delay(ins), ins.echo_feedback, ins.echo_mix);
        for (std::size_t k = 0; k < st.length; ++k)
            st.out[k] += bus[k];
        std::vector<float>().swap(bus);
        r = next;
    }
    normalise(st.out, st.s.peak_db);
    st.next = state::step::done;
    return take();
}

std::size_t track_render::render_some(std::size_t budget) {
    if (finished()) return 0;
    state& st = *s_;
    st.started = true;
    std::size_t made = 0;
    do {
        made += st.advance(budget - std::min(made, budget));
    } while (st.next != state::step::done && made < budget);
    return made;
}

bool track_render::finished() const {
    return !s_ || s_->next == state::step::done;
}

sample_buffer track_render::take() {
    sample_buffer b;
    if (!s_ || s_->next != state::step::done) return b;
    b.rate = out_rate;
    b.samples = std::move(s_->out);
    s_.reset();
    return b;
}

} // namespace rf::audio
