// Sounds rendered as the game runs (a build that bakes none): in pieces, or at once when played
// first, they are the baked samples exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "game_assets.hpp"
#include "platform/audio/sound_library.hpp"
#include "platform/mixer_backend.hpp"

namespace rf::audio {
namespace {

// The game's files with no baked sounds: every sound is left to render.
embedded_assets unbaked() {
    embedded_assets a = game_assets();
    a.sounds = {};
    return a;
}

// The first sample at which `r` differs from the baked sound of its name, or -1.
long first_difference(const ready_sound& r) {
    for (const baked_sound& b : game_assets().sounds) {
        if (r.name != b.name) continue;
        if (r.is_music != b.is_music || r.rate != b.rate || r.frames() != b.frames) return 0;
        for (std::size_t k = 0; k < b.frames; ++k)
            if (std::memcmp(&r.pcm[2 * k], &b.pcm[2 * k], 2) != 0) return static_cast<long>(k);
        return -1;
    }
    return 0; // not among the baked ones
}

class SoundLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        if (game_assets().sounds.empty()) GTEST_SKIP() << "this build bakes no sounds";
    }
};

TEST_F(SoundLibrary, RendersEverySoundInPiecesToTheBakedSamples) {
    sound_library lib;
    lib.list(unbaked());
    ASSERT_EQ(lib.left(), game_assets().sounds.size());
    std::vector<std::string> order;
    std::vector<double> ms; // each call's time
    for (std::size_t left = lib.left(); left != 0;) {
        const auto t0 = std::chrono::steady_clock::now();
        left = lib.render_some(4096, [&](const ready_sound& r) { order.push_back(r.name); });
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    const std::size_t calls = ms.size();
    const double all_ms = std::accumulate(ms.begin(), ms.end(), 0.0);
    std::sort(ms.begin(), ms.end());
    std::printf("%zu calls of 4096 samples, %.1f ms in all; per call 99th percentile %.3f ms, "
                "slowest %.3f ms\n",
                calls, all_ms, ms[calls * 99 / 100], ms.back());
    // In the order the baked ones are listed: effects, then tracks, each by name.
    ASSERT_EQ(order.size(), game_assets().sounds.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], game_assets().sounds[i].name);
    EXPECT_GT(calls, 200u) << "a track is rendered over many calls";
    for (const baked_sound& b : game_assets().sounds) {
        const ready_sound* r = lib.find(b.name);
        ASSERT_NE(r, nullptr) << b.name;
        EXPECT_EQ(first_difference(*r), -1) << b.name;
    }
}

TEST_F(SoundLibrary, ASoundPlayedBeforeItsTurnIsRenderedAtOnceAndTheSame) {
    // A track half rendered in pieces, one not started, and an effect: each finished at once.
    sound_library lib;
    lib.list(unbaked());
    while (lib.find("music_game") == nullptr && lib.left() > 2)
        lib.render_some(4096, nullptr);
    for (int i = 0; i < 100; ++i)
        lib.render_some(4096, nullptr); // into the first track
    ASSERT_EQ(lib.left(), 2u);
    int ready = 0;
    lib.render_now("music_menu", [&](const ready_sound&) { ++ready; });
    lib.render_now("music_game", [&](const ready_sound&) { ++ready; });
    lib.render_now("music_game", [&](const ready_sound&) { ++ready; }); // rendered already
    lib.render_now("no_such_sound", [&](const ready_sound&) { ++ready; });
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(lib.left(), 0u);
    EXPECT_EQ(lib.render_some(4096, nullptr), 0u);
    for (const char* name : {"music_menu", "music_game", "button"}) {
        ASSERT_NE(lib.find(name), nullptr) << name;
        EXPECT_EQ(first_difference(*lib.find(name)), -1) << name;
    }

    // Through the game's sound backend: a play finds the sound there, as a baked one would be.
    mixer_backend sound;
    sound.load(unbaked());
    EXPECT_FALSE(sound.mixer().has("explosion"));
    EXPECT_TRUE(sound.play("explosion", 50, false, 1.0));
    EXPECT_TRUE(sound.is_playing("explosion"));
    EXPECT_TRUE(sound.play("music_menu", 75, true, 1.0));
    EXPECT_FALSE(sound.play("no_such_sound", 50, false, 1.0));
    EXPECT_EQ(sound.render_some(1u << 30), 0u) << "the rest, in one large piece";
    for (const baked_sound& b : game_assets().sounds)
        EXPECT_TRUE(sound.mixer().has(b.name)) << b.name;
}

TEST(TrackRender, APieceAtATimeOrAtOnceGivesTheSameSamples) {
    // Two instruments, one with an echo, shared out in runs of which one spans both.
    const char* song = "tempo 140\ninstrument a\n echo 2 0.4 0.3\n voice saw\ninstrument b\n"
                       " voice noise\n env 0.001 0.02 0 0.01\npattern p\n a C4 E4 G4 -\n"
                       " b x . x x\norder\n m p*4\n";
    std::string error;
    const sample_buffer whole = track_render("t", song, &error).render_all();
    ASSERT_FALSE(whole.samples.empty()) << error;
    for (std::size_t budget : {std::size_t(1), std::size_t(500), std::size_t(1) << 30}) {
        track_render t("t", song, nullptr);
        int calls = 0;
        while (!t.finished()) {
            t.render_some(budget);
            ++calls;
        }
        const sample_buffer b = t.take();
        ASSERT_EQ(b.samples.size(), whole.samples.size()) << budget;
        EXPECT_EQ(std::memcmp(b.samples.data(), whole.samples.data(),
                              whole.samples.size() * sizeof(float)),
                  0)
            << budget << " in " << calls << " calls";
    }
    EXPECT_TRUE(track_render("bad", "tempo\n", &error).failed());
    EXPECT_EQ(error.rfind("bad line 1: ", 0), 0u) << error;
}

} // namespace
} // namespace rf::audio
