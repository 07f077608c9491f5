// Tests of the SDL output, on SDL's dummy driver (no sound card needed).
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sdl/sdl_audio.hpp"

namespace rf {
namespace {

// Opens the SDL output on a driver chosen through SDL_AUDIODRIVER, once a working one and once a
// name SDL does not know. In the first case the device callback advances the mixer while the test
// polls it under the output's lock; in the second, open must fail, report it on stderr and leave
// lock and unlock usable.
TEST(SdlAudio, DeviceCallbackDrivesTheMixer) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio::mixer m;
    audio::sample_buffer b;
    b.samples.assign(4410, 0.1f); // 0.1 s
    m.add("blip", b, false);
    sdl_audio out;
    ASSERT_TRUE(out.open(m)) << SDL_GetError();
    out.lock();
    ASSERT_TRUE(m.play("blip", 65, false, 1.0));
    out.unlock();
    // The blip lasts 4410 / 44100 = 0.1 s; the limit turns a callback that never runs into a
    // failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool playing = true;
    while (playing && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        out.lock();
        playing = m.is_playing("blip");
        out.unlock();
    }
    EXPECT_FALSE(playing);
    out.close();
    EXPECT_FALSE(out.is_open());
}

TEST(SdlAudio, NoDeviceMeansFalseAndSilence) {
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    audio::mixer m;
    sdl_audio out;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(out.open(m));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("rivetfall: no audio device (", 0), 0u) << said;
    EXPECT_NE(said.find("); running without sound\n"), std::string::npos) << said;
    EXPECT_FALSE(out.is_open());
    out.lock(); // harmless without a device
    out.unlock();
    ::unsetenv("SDL_AUDIODRIVER");
}

} // namespace
} // namespace rf
