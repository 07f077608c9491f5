// Tests of loading the sound library into a mixer and of the WAV export.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "game_assets.hpp"
#include "platform/audio/baked.hpp"
#include "platform/audio/export.hpp"
#include "platform/audio/library.hpp"

namespace rf::audio {
namespace {

// Checks what becomes of sound descriptions on their way into the mixer, the baked 16-bit samples
// and WAV files. Small texts go in through load_files, while load_all, render_all and
// export_sounds work on the game's embedded assets. Voice counts show whether a sound was
// registered as music, and rendered buffers are the reference for both the baked samples and the
// exported file sizes.
const char* beep = "voice sine\n pitch 440\n env 0.001 0.05 0 0.01\n";
const char* tune = "tempo 120\ninstrument a\n voice sine\npattern p\n a C4 - - -\norder\n m p\n";

TEST(Library, RegistersEffectsAndTracksByFileName) {
    mixer m;
    std::string error;
    // The last two entries hold no valid description, so loading has to pass over them without an
    // error; the sprite also shares its stem with the effect.
    const std::vector<sound_file> files = {
        {"sounds/beep.sfx", beep},
        {"music/tune.song", tune},
        {"sprites/beep.sprite", "not a sound"},
        {"sounds/notes.txt", "not a sound either"},
    };
    ASSERT_TRUE(load_files(m, files, &error)) << error;
    EXPECT_TRUE(m.has("beep"));
    EXPECT_TRUE(m.has("tune"));
    EXPECT_FALSE(m.has("notes"));
    // The track went in as music: a second start does not take another voice.
    ASSERT_TRUE(m.play("tune", 75, true, 1.0));
    ASSERT_TRUE(m.play("tune", 75, true, 1.0));
    ASSERT_TRUE(m.play("beep", 65, false, 1.0));
    ASSERT_TRUE(m.play("beep", 65, false, 1.0));
    // One voice for the track and one for each start of the effect, which overlaps itself: 1 + 2 =
    // 3.
    EXPECT_EQ(m.voices_in_use(), 3);
}

TEST(Library, ErrorNamesTheSoundAndLine) {
    mixer m;
    std::string error;
    EXPECT_FALSE(load_files(m, {{"sounds/broken.sfx", "voice sine\n pitch\n"}}, &error));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the message is left open.
    EXPECT_EQ(error.rfind("broken line 2: ", 0), 0u) << error;
}

TEST(Library, LoadsEveryBakedSound) {
    if (game_assets().sounds.empty()) GTEST_SKIP() << "this build bakes no sounds";
    mixer m;
    load_all(m, game_assets());
    for (const char* name : {"button", "exclamation", "explosion", "fence_hit", "item_pickup",
                             "coin_pickup", "music_menu", "music_game"}) {
        EXPECT_TRUE(m.has(name)) << name;
    }
    // Music went in as music: a second start does not take another voice.
    ASSERT_TRUE(m.play("music_menu", 75, true, 1.0));
    ASSERT_TRUE(m.play("music_menu", 75, true, 1.0));
    ASSERT_TRUE(m.play("button", 65, false, 1.0));
    EXPECT_EQ(m.voices_in_use(), 2);
}

// The build renders the sounds with the same synthesiser the game links: a stale or mis-rounded
// bake shows up here as the first sample that differs.
TEST(Library, BakedSoundsAreTheSynthesisedOnesInSixteenBits) {
    if (game_assets().sounds.empty()) GTEST_SKIP() << "this build bakes no sounds";
    std::string error;
    std::vector<rendered_sound> rendered;
    ASSERT_TRUE(render_all(game_assets(), rendered, &error)) << error;
    const auto baked = game_assets().sounds;
    ASSERT_EQ(baked.size(), rendered.size());
    for (std::size_t i = 0; i < baked.size(); ++i) {
        const rendered_sound& r = rendered[i];
        const baked_sound& b = baked[i];
        ASSERT_EQ(r.name, b.name);
        EXPECT_EQ(r.is_music, b.is_music) << r.name;
        EXPECT_EQ(r.buffer->rate, b.rate) << r.name;
        // A length mismatch has to end the test here, because the loop below indexes both sides up
        // to b.frames.
        ASSERT_EQ(r.buffer->samples.size(), b.frames) << r.name;
        for (std::size_t k = 0; k < b.frames; ++k) {
            ASSERT_EQ(to_pcm16(r.buffer->samples[k]), pcm16_at(b.pcm, k))
                << r.name << " sample " << k;
        }
    }
}

TEST(Library, RendersTheEmbeddedDescriptionsOnce) {
    // A second render comes from the cache and hands out the very same buffers.
    std::string error;
    std::vector<rendered_sound> first, second;
    ASSERT_TRUE(render_all(game_assets(), first, &error));
    ASSERT_TRUE(render_all(game_assets(), second, &error));
    ASSERT_EQ(first.size(), second.size());
    // Compares the pointers rather than the samples, so an equal but separately rendered copy
    // would fail.
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].buffer, second[i].buffer);
}

std::vector<unsigned char> read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Joins four bytes, lowest first: hex 44 AC 00 00 gives 0xAC44, or 44100. The top byte is made
// unsigned before its shift, since 128 or more shifted by 24 would not fit a signed int. The
// caller must ensure that at + 3 is inside the vector.
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

class ExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep tests that run in parallel out of each other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("rf_audio_export_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers but creates nothing, so a test that needs the folder makes it itself.
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ExportTest, WritesSixteenBitMonoPcm) {
    std::filesystem::create_directories(dir);
    sample_buffer b;
    b.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f};
    std::string error;
    ASSERT_TRUE(write_wav((dir / "t.wav").string(), b, &error)) << error;
    const auto bytes = read_bytes(dir / "t.wav");
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // This size leaves out the first 8 bytes of the file: 56 - 8 = 48.
    EXPECT_EQ(u32(bytes, 4), 36u + 12u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(bytes[20] | bytes[21] << 8, 1); // PCM
    EXPECT_EQ(bytes[22] | bytes[23] << 8, 1); // mono
    EXPECT_EQ(u32(bytes, 24), 44100u);
    EXPECT_EQ(bytes[34] | bytes[35] << 8, 16); // bits
    EXPECT_EQ(u32(bytes, 40), 12u);
    // Full scale is 32767 both ways and 2.0 is clamped to it; 0.5 * 32767 is 16383.5, so the
    // tolerance of 1 below accepts either rounding.
    const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767};
    for (std::size_t i = 0; i < 6; ++i) {
        const auto v = std::int16_t(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8);
        EXPECT_NEAR(v, expected[i], 1) << i;
    }
}

TEST_F(ExportTest, ExportsEverySoundIntoANewFolder) {
    // Neither level exists yet, so the export has to create the parents too.
    const auto target = dir / "nested" / "wavs";
    ASSERT_EQ(export_sounds(target.string(), game_assets()), 0);
    std::vector<rendered_sound> sounds;
    ASSERT_TRUE(render_all(game_assets(), sounds, nullptr));
    // The fixed count keeps the loop from passing on an empty list and has to change when a sound
    // is added or removed.
    ASSERT_EQ(sounds.size(), 8u);
    for (const rendered_sound& s : sounds) {
        const auto path = target / (s.name + ".wav");
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(std::filesystem::file_size(path), 44 + 2 * s.buffer->samples.size()) << path;
    }
}

TEST_F(ExportTest, FailsWithStatusTwoWhenTheFolderCannotBeMade) {
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, leaving a regular file where a
    // parent folder is needed.
    std::ofstream(dir / "file") << "in the way";
    EXPECT_EQ(export_sounds((dir / "file" / "wavs").string(), game_assets()), 2);
}

} // namespace
} // namespace rf::audio
