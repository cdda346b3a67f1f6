/*
 * Opens SDL's default playback device as 16-bit stereo at the mixer's rate, and SDL's callback
 * then pulls each buffer from the mixer. open closes any device already open first. close and the
 * failed open both quit the audio subsystem, so each subsystem start is matched by one quit.
 */
#include "kit/audio/AudioDevice.h"

#include "kit/audio/Mixer.h"

#include <SDL.h>

namespace kit {
namespace {

// Each frame is two 16-bit samples, 4 bytes, so a 4096-byte buffer asks the mixer for 1024 frames.
void pull(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

} // namespace

bool AudioDevice::open(Mixer& mixer, std::string* why) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = pull;
    want.userdata = &mixer;
    // No changes allowed: SDL converts whatever the card wants from this.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        *why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace kit
