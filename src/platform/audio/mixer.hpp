// The sound mixer: a registry of rendered sounds and a fixed set of voices that play them.
// Device-independent and deterministic; `mix` neither allocates nor locks, so it can run on the
// audio thread (callers serialise access, e.g. with SDL_LockAudioDevice).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/sample_buffer.hpp"

namespace rf::audio {

class mixer {
  public:
    explicit mixer(int voices = 8, int rate = 44100);

    // Registers a sound under `name`; a second add with the same name replaces it (and stops it).
    void add(std::string name, sample_buffer buffer, bool is_music);
    // The same for 16-bit little-endian samples that stay where they are (the baked sounds): they
    // are read in place, never copied, so they must outlive the mixer.
    void add_pcm16(std::string name, const unsigned char* pcm, std::size_t frames, int rate,
                   bool is_music);
    bool has(std::string_view name) const;

    // Starts a sound. Returns false when it could not get a voice. Starting a music track that is
    // already playing does nothing and returns true (never restarts it).
    //
    // When every voice is busy, the sound with the lowest priority gives way if that priority is
    // <= `priority` (the oldest of equals first); otherwise the new sound is not played.
    bool play(std::string_view name, int priority, bool loop, double gain);
    bool is_playing(std::string_view name) const;
    void stop(std::string_view name); // every voice playing it
    void stop_all();

    void set_music_volume(double v);   // 0..1, player setting
    void set_effects_volume(double v); // 0..1, player setting
    void set_muted(bool m);
    bool muted() const { return muted_; }

    // Renders `frames` stereo frames (interleaved L R floats) and advances playback. `out` may be
    // nullptr: playback then advances without output, to the very state the rendered block
    // would have left (the voices playing and where they stand).
    void mix(float* out, int frames);

    int rate() const { return rate_; }
    int voices_in_use() const;

    // A voice as play sees it (what sounds, where, how it gives way): a replay that starts in
    // the middle of a run puts the voices back as they stood. Fades are heard, never asked about.
    struct voice_state {
        std::string sound; // empty: the voice is free
        double position = 0, step = 1, gain = 1;
        int priority = 0;
        bool loop = false;
        std::uint64_t started = 0;
    };
    std::vector<voice_state> voice_states() const;
    std::uint64_t next_start() const { return next_start_; }
    // A sound that is not registered leaves its voice free.
    void restore_voices(const std::vector<voice_state>& voices, std::uint64_t next_start);

  private:
    struct sound {
        std::string name;
        sample_buffer buffer;               // owned float samples, or
        const unsigned char* pcm = nullptr; // 16-bit samples read in place
        std::size_t frames = 0;
        int rate = 44100;
        bool is_music = false;
    };
    struct voice {
        const sound* source = nullptr; // nullptr: free
        double position = 0.0;         // in source samples
        double step = 1.0;             // source samples per output frame
        float gain = 1.0f;
        int priority = 0;
        bool loop = false;
        std::uint64_t started = 0;
    };
    // A voice cut short keeps sounding for a few milliseconds while it fades, so a stop or a
    // stolen voice never clicks. Fades hold no voice and do not count as playing.
    struct fade {
        const sound* source = nullptr;
        double position = 0.0;
        double step = 1.0;
        float gain = 0.0f;
        bool loop = false;
        int left = 0;
    };

    const sound* find(std::string_view name) const;
    void put(sound s);
    void release(voice& v);

    int rate_;
    std::vector<std::unique_ptr<sound>> sounds_;
    std::vector<voice> voices_;
    std::vector<fade> fades_;
    std::uint64_t next_start_ = 1;
    float music_volume_ = 1.0f;
    float effects_volume_ = 1.0f;
    bool muted_ = false;
    // Smoothed bus gains, chased towards the settings so a volume change does not step.
    float music_level_ = 1.0f;
    float effects_level_ = 1.0f;
};

} // namespace rf::audio
