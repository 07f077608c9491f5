// The SDL audio output.
#include "platform/sdl/sdl_audio.hpp"

#include <SDL.h>

#include <cstdio>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace rf {

namespace {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// ALSA's own library prints a dozen lines of its configuration's errors on a machine without a
// sound card before SDL can say that there is no device; SDL's error, printed once below, says
// it in one line. libasound is SDL's to load (it may not be there at all), so its error handler
// is reached through dlopen, and the library stays loaded for the handler to stay in place.
extern "C" {
static void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}
}

void quiet_alsa() {
    static const bool done = [] {
        void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY);
        if (!alsa) return false;
        using handler = void (*)(const char*, int, const char*, int, const char*, ...);
        auto set = reinterpret_cast<int (*)(handler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
        if (set) set(&alsa_says_nothing);
        return true;
    }();
    (void)done;
}
#else
void quiet_alsa() {}
#endif

} // namespace

// Connects a mixer to an SDL device whose callback pulls samples on SDL's audio thread. The game
// thread opens and closes the device and brackets its mixer changes with lock() and unlock(),
// which do nothing while no device is open.
sdl_audio::~sdl_audio() {
    close();
}

bool sdl_audio::open(audio::mixer& m) {
    close();
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "rivetfall: no audio device (%s); running without sound\n",
                     SDL_GetError());
        return false;
    }
    subsystem_ = true;
    mixer_ = &m;

    SDL_AudioSpec want{};
    want.freq = m.rate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &sdl_audio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, and the mixer keeps
    // its own rate and layout.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::fprintf(stderr, "rivetfall: no audio device (%s); running without sound\n",
                     SDL_GetError());
        close();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void sdl_audio::close() {
    if (device_ != 0) {
        // Closing first ends the callbacks, so `mixer_` can be cleared below.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    mixer_ = nullptr;
}

void sdl_audio::lock() {
    if (device_ != 0) SDL_LockAudioDevice(device_);
}

void sdl_audio::unlock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void sdl_audio::callback(void* user, unsigned char* stream, int len) {
    auto* self = static_cast<sdl_audio*>(user);
    // Two 4-byte floats per frame: 8192 bytes are 1024 frames.
    const int frames = len / int(2 * sizeof(float));
    if (self->mixer_) {
        self->mixer_->mix(reinterpret_cast<float*>(stream), frames);
    } else {
        SDL_memset(stream, 0, std::size_t(len));
    }
}

std::unique_ptr<audio::audio_output> open_sdl_audio(audio::mixer& m) {
    auto out = std::make_unique<sdl_audio>();
    if (!out->open(m)) return nullptr;
    return out;
}

} // namespace rf
