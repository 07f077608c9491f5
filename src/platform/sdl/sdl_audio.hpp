// The SDL audio output: opens the default device and feeds it from a mixer on SDL's audio thread.
#pragma once

#include "platform/audio/audio_output.hpp"
#include "platform/audio/mixer.hpp"

#include <cstdint>
#include <memory>

namespace rf {

class sdl_audio final : public audio::audio_output {
  public:
    sdl_audio() = default;
    ~sdl_audio() override;

    // Opens the default output (float32 stereo at the mixer's rate) and starts playback. Without
    // a device prints one warning line and returns false; the game then runs silent.
    bool open(audio::mixer& m);
    bool is_open() const { return device_ != 0; }
    void close();

    // Keep the mixer still while the game thread changes it.
    void lock() override;
    void unlock() override;

  private:
    static void callback(void* user, unsigned char* stream, int len);

    audio::mixer* mixer_ = nullptr;
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
};

// The default device playing `m`, or null (after sdl_audio::open's warning line) when there is
// none.
std::unique_ptr<audio::audio_output> open_sdl_audio(audio::mixer& m);

} // namespace rf
