// The SDL audio output: opens the default device and feeds it from a mixer on SDL's audio thread.
#pragma once

#include <cstdint>

#include "platform/audio/mixer.hpp"

namespace rf {

class sdl_audio {
  public:
    sdl_audio() = default;
    ~sdl_audio();
    sdl_audio(const sdl_audio&) = delete;
    sdl_audio& operator=(const sdl_audio&) = delete;

    // Opens the default output (float32 stereo at the mixer's rate) and starts playback. Without
    // a device prints one warning line and returns false; the game then runs silent.
    bool open(audio::mixer& m);
    bool is_open() const { return device_ != 0; }
    void close();

    // Keep the mixer still while the game thread changes it.
    void lock();
    void unlock();

  private:
    static void callback(void* user, unsigned char* stream, int len);

    audio::mixer* mixer_ = nullptr;
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
};

} // namespace rf
