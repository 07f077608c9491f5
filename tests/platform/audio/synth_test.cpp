// Tests of the effect and track synthesiser: syntax errors, lengths, levels and loop seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/audio/synth.hpp"

namespace rf::audio {
namespace {

float peak(const sample_buffer& b) {
    float p = 0.0f;
    for (float s : b.samples)
        p = std::max(p, std::abs(s));
    return p;
}

double rms(const sample_buffer& b, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += double(b.samples[i]) * b.samples[i];
    return std::sqrt(sum / double(count));
}

const double max_peak = std::pow(10.0, max_peak_db / 20.0);

std::string read_asset(const std::string& path) {
    std::ifstream in(std::string(RF_ASSET_DIR) + "/" + path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Synth, SyntaxErrorsNameTheFileAndLine) {
    struct error_case {
        bool track;
        const char* text;
        const char* expected;
    };
    const error_case cases[] = {
        {false, "voice square\nenv 0.01 0.1 0.5\n", "fx line 2: 'env' takes 4 value(s), got 3"},
        {false, "; a comment\npitch 440\n", "fx line 2: 'pitch' before the first 'voice'"},
        {false, "voice square\n\n  pitch 440 wobble\n", "fx line 3: 'wobble' is not a pitch"},
        {false, "voice kazoo\n", "fx line 1: 'voice' takes one of"},
        {false, "voice sine\nsparkle 3\n", "fx line 2: unknown word 'sparkle'"},
        {false, "voice sine\nduty 2\n", "fx line 2: 'duty' value 2 is outside 0.05..0.95"},
        {false, "voice sine\npeak 0\n", "fx line 2: 'peak' value 0 is outside"},
        {true, "tempo 120\ninstrument a\nvoice sine\npattern p\n  a C4 Q4\norder\n  m p\n",
         "tune line 5: 'Q4' is not a step"},
        {true, "tempo 120\npattern p\n  lead C4\n", "tune line 3: no instrument 'lead'"},
        {true, "tempo 120\ninstrument a\nvoice sine\npattern p\n  a x .\norder\n  m q\n",
         "tune line 7: no pattern 'q'"},
        {true,
         "tempo 120\ninstrument a\nvoice sine\ninstrument b\nvoice sine\npattern p\n"
         "  a x . . .\n  b x .\norder\n  m p\n",
         "tune line 8: pattern 'p': this lane has 2 steps, the first 4"},
        {true,
         "tempo 120\ninstrument a\nvoice sine\npattern p\n  a x .\npattern q\n  a x . x .\n"
         "order\n  m p\n  n q\n",
         "tune line 10: channel 'n' lasts 4 steps, the first 2"},
        {true, "instrument a\nvoice sine\npattern p\n  a x\norder\n  m p\n",
         "tune line 1: the track needs a 'tempo'"},
        {true, "tempo 120\ninstrument a\nvoice sine\nhold 0.2\n", "tune line 4: 'hold' is for"},
    };
    for (const error_case& c : cases) {
        std::string error;
        const sample_buffer b = c.track ? synthesize_track("tune", c.text, &error)
                                        : synthesize_effect("fx", c.text, &error);
        EXPECT_TRUE(b.samples.empty()) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "text:\n"
                                                             << c.text << "error: " << error;
    }
}

TEST(Synth, EffectLastsAsLongAsItsLongestVoiceAndPeaksWhereAsked) {
    const char* text = "peak -6\n"
                       "voice sine\n pitch 440\n env 0.01 0.1 0.5 0.05\n hold 0.2\n"
                       "voice noise\n start 0.3\n env 0.001 0.05 0 0.02\n";
    std::string error;
    const sample_buffer b = synthesize_effect("fx", text, &error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(b.rate, 44100);
    EXPECT_NEAR(b.seconds(), 0.3 + 0.051 + 0.02, 0.001);
    EXPECT_NEAR(20.0 * std::log10(peak(b)), -6.0, 0.01);
    // Starts and ends at silence, so it cannot click.
    EXPECT_LT(std::abs(b.samples.front()), 1e-3f);
    EXPECT_LT(std::abs(b.samples.back()), 1e-3f);
    // Same text, same samples: noise is seeded, not random.
    EXPECT_EQ(synthesize_effect("fx", text, nullptr).samples, b.samples);
}

TEST(Synth, TrackIsExactlyOneLoopAndTailsWrapIntoItsStart) {
    // 120 bpm, 4 steps a beat: 8 steps = 1 s. The only note is on the last step, with a long
    // release, so whatever sounds at the loop's start is its wrapped tail.
    const char* text = "tempo 120\nsteps 4\n"
                       "instrument a\n voice sine\n  env 0.001 0.01 1 0.4\n"
                       "pattern p\n a . . . . . . . A4\n"
                       "order\n main p\n";
    std::string error;
    const sample_buffer b = synthesize_track("tune", text, &error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(b.samples.size(), 44100u);
    EXPECT_GT(rms(b, 0, 441), 0.05);      // the tail, wrapped
    EXPECT_LT(rms(b, 22050, 4410), 1e-6); // silence in the middle
    // Across the seam the wave carries on: the jump is no bigger than between other neighbours.
    float biggest_step = 0.0f;
    for (std::size_t i = 1; i < b.samples.size(); ++i) {
        biggest_step = std::max(biggest_step, std::abs(b.samples[i] - b.samples[i - 1]));
    }
    EXPECT_LE(std::abs(b.samples.front() - b.samples.back()), biggest_step * 1.01f);
}

TEST(Synth, HeldStepsLengthenNotesAndRestsEndThem) {
    // Same note, once held for four steps and once cut by a rest after one.
    const auto energy = [](const char* lane) {
        std::string text = "tempo 120\ninstrument a\n voice square\n  env 0.001 0.01 1 0.01\n"
                           "pattern p\n a ";
        text += lane;
        text += "\norder\n m p\n";
        std::string error;
        const sample_buffer b = synthesize_track("tune", text, &error);
        EXPECT_TRUE(error.empty()) << error;
        double sum = 0.0;
        for (float s : b.samples)
            sum += std::abs(s);
        return sum;
    };
    const double held = energy("C4 - - - . . . .");
    const double short_note = energy("C4 . . . . . . .");
    EXPECT_NEAR(held / short_note, 4.0, 0.4);
}

// Level of the component at `hz`, by a single-bin DFT over the middle of the buffer.
double level_at(const sample_buffer& b, double hz) {
    const std::size_t from = b.samples.size() / 4, n = b.samples.size() / 2;
    double re = 0.0, im = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = 6.283185307179586 * hz * double(i) / b.rate;
        re += b.samples[from + i] * std::cos(w);
        im += b.samples[from + i] * std::sin(w);
    }
    return 2.0 * std::sqrt(re * re + im * im) / double(n);
}

TEST(Synth, HighSquareAndSawDoNotFoldBack) {
    // At 3 kHz the 9th harmonic (27 kHz) and the 11th (33 kHz) lie past Nyquist; a naive
    // oscillator folds them back to 17.1 kHz and 11.1 kHz at about a tenth of the fundamental.
    for (const char* wave : {"square", "saw"}) {
        SCOPED_TRACE(wave);
        const std::string text =
            std::string("voice ") + wave + "\n pitch 3000\n env 0.001 0.01 1 0.01\n hold 0.5\n";
        std::string error;
        const sample_buffer b = synthesize_effect("fx", text, &error);
        ASSERT_TRUE(error.empty()) << error;
        const double fundamental = level_at(b, 3000.0);
        EXPECT_GT(level_at(b, 9000.0) / fundamental, 0.05); // real harmonics are there
        for (double alias : {17100.0, 11100.0}) {
            EXPECT_LT(20.0 * std::log10(level_at(b, alias) / fundamental), -30.0) << alias;
        }
    }
}

TEST(Synth, TheGameSoundsRenderWithinTheirBounds) {
    struct sound_case {
        const char* name;
        bool track;
        double min_seconds, max_seconds;
    };
    const sound_case cases[] = {
        {"button", false, 0.05, 0.15},    {"exclamation", false, 0.15, 0.6},
        {"explosion", false, 0.3, 1.5},   {"fence_hit", false, 0.15, 1.0},
        {"item_pickup", false, 0.3, 1.2}, {"coin_pickup", false, 0.2, 0.8},
        {"music_menu", true, 20.0, 60.0}, {"music_game", true, 20.0, 60.0},
    };
    for (const sound_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            std::string(c.track ? "music/" : "sounds/") + c.name + (c.track ? ".song" : ".sfx");
        const std::string text = read_asset(path);
        ASSERT_FALSE(text.empty()) << "cannot read " << path;
        std::string error;
        const sample_buffer b = c.track ? synthesize_track(c.name, text, &error)
                                        : synthesize_effect(c.name, text, &error);
        ASSERT_TRUE(error.empty()) << error;
        EXPECT_GE(b.seconds(), c.min_seconds);
        EXPECT_LE(b.seconds(), c.max_seconds);
        EXPECT_TRUE(std::all_of(b.samples.begin(), b.samples.end(),
                                [](float s) { return std::isfinite(s); }));
        EXPECT_LT(peak(b), max_peak);
        EXPECT_GT(peak(b), 0.1f);
        if (c.track) {
            // The loop seam: no drop-out either side, and the level changes across it no more
            // than across the bar lines at a quarter, half and three quarters of the loop (the
            // seam is a downbeat too, so some rise is the music, not a click).
            const std::size_t w = 441; // 10 ms
            const std::size_t n = b.samples.size();
            const auto jump_db = [&](std::size_t at) {
                const double before = at == 0 ? rms(b, n - w, w) : rms(b, at - w, w);
                return 20.0 * std::log10(rms(b, at, w) / before);
            };
            EXPECT_GT(rms(b, 0, w), 0.01);
            EXPECT_GT(rms(b, n - w, w), 0.01);
            const double bar_lines = std::max({jump_db(n / 4), jump_db(n / 2), jump_db(3 * n / 4)});
            EXPECT_LT(std::abs(jump_db(0)), std::max(3.0, bar_lines + 2.0))
                << "bar lines: " << bar_lines;
        }
    }
}

} // namespace
} // namespace rf::audio
