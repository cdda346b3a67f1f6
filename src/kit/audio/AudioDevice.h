#pragma once
// The sound card through SDL: its callback pulls the mixer.
#include <string>

namespace kit {

class Mixer;

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice() { close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // False (with the reason) when there is no device to play on.
    bool open(Mixer& mixer, std::string* why);
    void close();
    bool isOpen() const { return device_ != 0; }

private:
    unsigned device_ = 0;
};

} // namespace kit
