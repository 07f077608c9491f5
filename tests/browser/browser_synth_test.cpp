// The synthesiser without threads (the browser's form), built natively: every sound of the game
// rendered at once, its runs one after another, is the baked sound sample for sample.
#include "game_assets.hpp"
#include "platform/audio/sample_buffer.hpp"
#include "platform/audio/synth.hpp"

#include <gtest/gtest.h>

#include <string>

namespace rf::audio {
namespace {

TEST(browser_synth, every_sound_rendered_without_threads_is_the_baked_one) {
    const embedded_assets& a = game_assets();
    if (a.sounds.empty()) GTEST_SKIP() << "this build bakes no sounds";
    for (const baked_sound& b : a.sounds) {
        const std::string path = b.is_music ? std::string("music/") + b.name + ".song"
                                            : std::string("sounds/") + b.name + ".sfx";
        const auto text = assets::find(a.files, path);
        ASSERT_TRUE(text) << path;
        std::string error;
        const sample_buffer r = b.is_music ? synthesize_track(b.name, *text, &error)
                                           : synthesize_effect(b.name, *text, &error);
        ASSERT_EQ(r.samples.size(), b.frames) << b.name << ": " << error;
        EXPECT_EQ(r.rate, b.rate) << b.name;
        for (std::size_t k = 0; k < b.frames; ++k)
            ASSERT_EQ(to_pcm16(r.samples[k]), pcm16_at(b.pcm, k)) << b.name << " sample " << k;
    }
}

} // namespace
} // namespace rf::audio
