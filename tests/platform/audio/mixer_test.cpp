// Tests of the mixer: voice give-way by priority, music that never restarts, stopping, looping,
// volume buses and the limiter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/mixer.hpp"
#include "platform/mixer_backend.hpp"

namespace rf::audio {
namespace {

sample_buffer constant(float value, std::size_t frames, int rate = 44100) {
    sample_buffer b;
    b.rate = rate;
    b.samples.assign(frames, value);
    return b;
}

// Each sample holds its own index (scaled), so the output tells where playback stands.
sample_buffer ramp(std::size_t frames) {
    sample_buffer b;
    for (std::size_t i = 0; i < frames; ++i)
        b.samples.push_back(float(i) * 1e-5f);
    return b;
}

constexpr int effect_priority = 65;
constexpr int music_priority = 75;

class MixerTest : public ::testing::Test {
  protected:
    MixerTest() {
        for (int i = 1; i <= 9; ++i)
            m.add("fx" + std::to_string(i), constant(0.1f, 44100), false);
        m.add("track", constant(0.1f, 44100), true);
        m.add("ramp", ramp(40000), true);
    }

    // One stereo frame, left channel.
    float next_frame() {
        float lr[2] = {0, 0};
        m.mix(lr, 1);
        return lr[0];
    }

    mixer m{8};
};

TEST_F(MixerTest, LowerPriorityGivesWayAndMusicSurvivesNineEffects) {
    // Track first, then nine effects: the track and seven effects fill the voices, then the
    // eighth and ninth effects each take the oldest effect's voice.
    ASSERT_TRUE(m.play("track", music_priority, true, 1.0));
    for (int i = 1; i <= 9; ++i) {
        EXPECT_TRUE(m.play("fx" + std::to_string(i), effect_priority, false, 1.0)) << i;
    }
    EXPECT_TRUE(m.is_playing("track"));
    EXPECT_FALSE(m.is_playing("fx1"));
    EXPECT_FALSE(m.is_playing("fx2"));
    for (int i = 3; i <= 9; ++i) {
        EXPECT_TRUE(m.is_playing("fx" + std::to_string(i))) << i;
    }
    EXPECT_EQ(m.voices_in_use(), 8);
}

TEST_F(MixerTest, TrackStartedOnFullVoicesTakesTheOldestEffect) {
    for (int i = 1; i <= 8; ++i)
        m.play("fx" + std::to_string(i), effect_priority, false, 1.0);
    m.mix(nullptr, 100);
    EXPECT_TRUE(m.play("track", music_priority, true, 1.0));
    EXPECT_TRUE(m.play("fx9", effect_priority, false, 1.0)); // now fx2 is the oldest effect
    EXPECT_TRUE(m.is_playing("track"));
    EXPECT_FALSE(m.is_playing("fx1"));
    EXPECT_FALSE(m.is_playing("fx2"));
    for (int i = 3; i <= 9; ++i)
        EXPECT_TRUE(m.is_playing("fx" + std::to_string(i))) << i;
    EXPECT_EQ(m.voices_in_use(), 8);
}

TEST_F(MixerTest, NewSoundFailsWhenEveryVoiceOutranksIt) {
    mixer small(2);
    small.add("a", constant(0.1f, 1000), false);
    small.add("b", constant(0.1f, 1000), false);
    small.add("c", constant(0.1f, 1000), false);
    ASSERT_TRUE(small.play("a", 70, false, 1.0));
    ASSERT_TRUE(small.play("b", 80, false, 1.0));
    EXPECT_FALSE(small.play("c", 60, false, 1.0));
    EXPECT_TRUE(small.play("c", 70, false, 1.0)); // equal priority gives way
    EXPECT_FALSE(small.is_playing("a"));
    EXPECT_TRUE(small.is_playing("b"));
    EXPECT_FALSE(small.play("missing", 99, false, 1.0));
    EXPECT_FALSE(small.has("missing"));
    EXPECT_TRUE(small.has("a"));
}

TEST_F(MixerTest, MusicStartedTwiceKeepsItsPlace) {
    ASSERT_TRUE(m.play("ramp", music_priority, true, 1.0));
    m.mix(nullptr, 1000);
    EXPECT_TRUE(m.play("ramp", music_priority, true, 1.0));
    EXPECT_EQ(m.voices_in_use(), 1);
    EXPECT_NEAR(next_frame(), 1000e-5f, 1e-6f);
    EXPECT_NEAR(next_frame(), 1001e-5f, 1e-6f);
}

TEST_F(MixerTest, EffectsOverlapWhenStartedAgain) {
    m.play("fx1", effect_priority, false, 1.0);
    m.play("fx1", effect_priority, false, 1.0);
    EXPECT_EQ(m.voices_in_use(), 2);
    EXPECT_NEAR(next_frame(), 0.2f, 1e-6f);
}

TEST_F(MixerTest, StopEndsEveryVoiceOfOneSoundAndFadesItOut) {
    m.play("fx1", effect_priority, false, 1.0);
    m.play("fx1", effect_priority, false, 1.0);
    m.play("track", music_priority, true, 1.0);
    m.stop("fx1");
    EXPECT_FALSE(m.is_playing("fx1"));
    EXPECT_TRUE(m.is_playing("track"));
    EXPECT_EQ(m.voices_in_use(), 1);

    // The stopped sound ramps down over a few milliseconds instead of stepping to silence.
    std::vector<float> out(2 * 441);
    m.mix(out.data(), 441);
    EXPECT_GT(out[0], 0.25f);
    EXPECT_LT(out[0], 0.31f);
    for (std::size_t i = 2; i < out.size(); i += 2)
        EXPECT_LE(out[i], out[i - 2] + 1e-6f);
    EXPECT_NEAR(out[out.size() - 2], 0.1f, 1e-6f);

    m.stop_all();
    EXPECT_FALSE(m.is_playing("track"));
    EXPECT_EQ(m.voices_in_use(), 0);
    m.mix(out.data(), 441);
    EXPECT_EQ(out[out.size() - 2], 0.0f);
}

TEST_F(MixerTest, LoopsRunOnAndOneShotsEnd) {
    struct loop_case {
        bool loop;
        int rate;
        bool with_output;
        int frames_until_end; // -1: never
    };
    const loop_case cases[] = {
        {false, 44100, true, 100}, {false, 44100, false, 100},
        {false, 22050, true, 200}, // half-rate sounds play for twice as many frames
        {true, 44100, true, -1},   {true, 44100, false, -1},
    };
    for (const loop_case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "loop " << c.loop << " rate " << c.rate << " output " << c.with_output);
        mixer mx;
        mx.add("s", constant(0.1f, 100, c.rate), c.loop);
        ASSERT_TRUE(mx.play("s", 50, c.loop, 1.0));
        std::vector<float> out(2 * 1000);
        const auto run = [&](int frames) { mx.mix(c.with_output ? out.data() : nullptr, frames); };
        if (c.frames_until_end > 0) {
            run(c.frames_until_end - 1);
            EXPECT_TRUE(mx.is_playing("s"));
            run(1);
            EXPECT_FALSE(mx.is_playing("s"));
        } else {
            run(1000);
            run(337);
            EXPECT_TRUE(mx.is_playing("s"));
            if (c.with_output) {
                EXPECT_NEAR(out[2 * 336], 0.1f, 1e-6f);
            }
        }
    }
}

TEST_F(MixerTest, BusesScaleEffectsAndMusicSeparately) {
    m.play("fx1", effect_priority, false, 1.0);
    m.play("track", music_priority, true, 0.5);
    m.set_effects_volume(0.5);
    m.set_music_volume(0.0);
    std::vector<float> out(2 * 256);
    m.mix(out.data(), 256); // the change ramps over this block
    EXPECT_NEAR(next_frame(), 0.1f * 0.5f, 1e-6f);

    m.set_effects_volume(0.0);
    m.set_music_volume(1.0);
    m.mix(out.data(), 256);
    EXPECT_NEAR(next_frame(), 0.1f * 0.5f, 1e-6f); // the track at its own gain 0.5

    m.set_muted(true);
    EXPECT_TRUE(m.muted());
    m.mix(out.data(), 256);
    EXPECT_EQ(next_frame(), 0.0f);
    EXPECT_TRUE(m.is_playing("track")); // muted sound still plays on
}

TEST_F(MixerTest, LimiterKeepsEightFullScaleVoicesInRangeAndLeavesQuietSoundAlone) {
    sample_buffer square;
    for (int i = 0; i < 4410; ++i)
        square.samples.push_back((i / 50) % 2 ? 1.0f : -1.0f);
    mixer loud(8);
    loud.add("loud", square, false);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(loud.play("loud", 1, false, 1.0));
    std::vector<float> out(2 * 4410);
    loud.mix(out.data(), 4410);
    float biggest = 0.0f;
    for (float s : out) {
        ASSERT_TRUE(std::isfinite(s));
        biggest = std::max(biggest, std::abs(s));
    }
    EXPECT_LE(biggest, 1.0f);
    EXPECT_GT(biggest, 0.9f); // limited, not merely turned down

    // A sum that is already quiet passes through untouched.
    mixer quiet(8);
    quiet.add("q", constant(0.05f, 100), false);
    for (int i = 0; i < 8; ++i)
        quiet.play("q", 1, false, 1.0);
    float lr[2];
    quiet.mix(lr, 1);
    EXPECT_NEAR(lr[0], 0.4f, 1e-6f);
    EXPECT_EQ(lr[0], lr[1]);
}

TEST_F(MixerTest, ReplacingAPlayingSoundStopsIt) {
    m.play("fx1", effect_priority, false, 1.0);
    m.add("fx1", constant(0.3f, 10), false);
    EXPECT_FALSE(m.is_playing("fx1"));
    m.mix(nullptr, 1000); // the fade of the old samples is gone too: nothing reads freed memory
    m.play("fx1", effect_priority, false, 1.0);
    EXPECT_NEAR(next_frame(), 0.3f, 1e-6f);
}

// The game's ticks are mixed heard (the browser page plays them) or unheard (headless, a page
// without sound yet): what plays and where it stands must not depend on which, at any rate.
TEST(MixerTicks, HeardOrUnheardTicksLeaveTheSameVoices) {
    constexpr int tick = 735;
    struct sound_case {
        const char* name;
        int rate;
        std::size_t frames;
        bool loop;
        int start_tick;
    };
    const sound_case sounds[] = {
        // The one-shots end on a tick's last frame, where adding up a step a frame and a step
        // a block apart would part.
        {"even", 44100, 3 * tick, false, 0}, {"fast", 48000, 2 * 800, false, 1},
        {"slow", 32000, 1600, false, 2},     {"odd", 37800, 4 * 630, false, 3},
        {"loop", 48000, 1001, true, 0},
    };
    // Every sample rises with its index, so the block after the ticks tells each position.
    mixer heard, unheard;
    for (const sound_case& c : sounds) {
        sample_buffer b = ramp(c.frames);
        b.rate = c.rate;
        heard.add(c.name, b, c.loop);
        unheard.add(c.name, std::move(b), c.loop);
    }
    std::vector<float> out(2 * tick), other(2 * tick);
    for (int t = 0; t < 12; ++t) {
        for (const sound_case& c : sounds) {
            if (c.start_tick != t) continue;
            ASSERT_TRUE(heard.play(c.name, 50, c.loop, 1.0));
            ASSERT_TRUE(unheard.play(c.name, 50, c.loop, 1.0));
        }
        heard.mix(out.data(), tick);
        unheard.mix(nullptr, tick);
        for (const sound_case& c : sounds)
            ASSERT_EQ(heard.is_playing(c.name), unheard.is_playing(c.name))
                << c.name << " after tick " << t;
        ASSERT_EQ(heard.voices_in_use(), unheard.voices_in_use()) << "after tick " << t;
    }
    EXPECT_TRUE(heard.is_playing("loop"));
    heard.mix(out.data(), tick);
    unheard.mix(other.data(), tick);
    EXPECT_EQ(out, other) << "the voices stand at the same places";
}

// The browser page's output: what the ticks mix, collected while the page listens, capped.
TEST(MixerBackend, CollectedTicksAreTheTicksHeardAndNoOtherVoicesMove) {
    const auto loaded = [](mixer_backend& b) {
        sample_buffer s = ramp(20000);
        s.rate = 48000;
        b.mixer().add("s", std::move(s), false);
        b.mixer().add("loop", ramp(3000), true);
        ASSERT_TRUE(b.play("s", 50, false, 1.0));
        ASSERT_TRUE(b.play("loop", 50, true, 0.5));
    };
    mixer_backend listened, silent;
    loaded(listened);
    loaded(silent);
    mixer reference; // every tick heard, for the samples the page should get
    sample_buffer s = ramp(20000);
    s.rate = 48000;
    reference.add("s", std::move(s), false);
    reference.add("loop", ramp(3000), true);
    reference.play("s", 50, false, 1.0);
    reference.play("loop", 50, true, 0.5);

    std::vector<float> expected;
    for (int t = 0; t < 40; ++t) {
        // On for a while, off for a while, on again and never taken: the newest quarter second.
        const bool on = t < 5 || t >= 10;
        if (t == 5) {
            EXPECT_EQ(listened.collected().size(), 5u * 735 * 2);
            listened.clear_collected();
        }
        if (on != listened.collecting()) listened.collect_output(on);
        listened.advance_tick();
        silent.advance_tick();
        std::vector<float> block(735 * 2);
        reference.mix(block.data(), 735);
        if (t >= 10) expected.insert(expected.end(), block.begin(), block.end());
        ASSERT_EQ(listened.is_playing("s"), silent.is_playing("s")) << "tick " << t;
        ASSERT_EQ(listened.is_playing("s"), reference.is_playing("s")) << "tick " << t;
    }
    EXPECT_FALSE(listened.is_playing("s"));
    ASSERT_EQ(listened.collected().size(), std::size_t(44100 / 4 * 2));
    expected.erase(expected.begin(), expected.end() - std::ptrdiff_t(listened.collected().size()));
    EXPECT_EQ(listened.collected(), expected);
    listened.collect_output(false);
    EXPECT_TRUE(listened.collected().empty());
}

// Baked sounds are 16-bit samples read where they lie: they must play exactly as float samples
// of the same values would, through interpolation, the loop seam, a one-shot's end and a fade.
TEST(MixerPcm16, PlaysLikeTheSameSamplesAsFloats) {
    const std::int16_t values[] = {0, 16384, -32767, 32767, 100, -5};
    unsigned char pcm[2 * std::size(values)];
    sample_buffer floats;
    floats.rate = 22050; // half the output rate: every other output frame is interpolated
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const auto u = std::uint16_t(values[i]);
        pcm[2 * i] = static_cast<unsigned char>(u & 0xff);
        pcm[2 * i + 1] = static_cast<unsigned char>(u >> 8);
        floats.samples.push_back(float(values[i]) / 32767.0f);
    }
    for (bool loop : {true, false}) {
        mixer a(2), b(2);
        a.add_pcm16("s", pcm, std::size(values), 22050, loop);
        b.add("s", floats, loop);
        ASSERT_TRUE(a.play("s", 50, loop, 0.5));
        ASSERT_TRUE(b.play("s", 50, loop, 0.5));
        std::vector<float> out_a(2 * 40), out_b(2 * 40);
        for (int block = 0; block < 2; ++block) {
            a.mix(out_a.data(), 20);
            b.mix(out_b.data(), 20);
            for (std::size_t i = 0; i < out_a.size(); ++i)
                ASSERT_NEAR(out_a[i], out_b[i], 1e-6f) << "loop " << loop << " frame " << i / 2;
            if (block == 0) {
                a.stop("s");
                b.stop("s");
            }
        }
        EXPECT_EQ(a.is_playing("s"), b.is_playing("s"));
    }
    mixer empty;
    empty.add_pcm16("none", nullptr, 0, 44100, false);
    EXPECT_FALSE(empty.play("none", 50, false, 1.0));
}

} // namespace
} // namespace rf::audio
