// Where the mixer is heard: a device that pulls its sound from the mixer on a thread of its own.
#pragma once

namespace rf::audio {

class audio_output {
  public:
    audio_output() = default;
    virtual ~audio_output() = default;
    audio_output(const audio_output&) = delete;
    audio_output& operator=(const audio_output&) = delete;

    // Keep the mixer still while the game's thread changes it.
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

} // namespace rf::audio
