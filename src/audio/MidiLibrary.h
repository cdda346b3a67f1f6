#pragma once
// The MIDI player the sound channels hand ".mid" music to: MIDI files kept by
// list number, played from a position, stopped, with a master level and a
// tempo depth. Backed by the kit's FluidSynth binding; without a SoundFont the
// device refuses to open and MIDI is unavailable for the run.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {
class MidiSynth;
}

namespace audio {

class MidiLibrary {
public:
    static constexpr int kSilentLevel = -2500;

    explicit MidiLibrary(kit::MidiSynth& synth) : synth_(synth) {}

    // 0 when the device is ready; -1 when the library refuses (no SoundFont:
    // one line on stderr, and `why` says it for the start-up's message).
    int openDevice(int device, std::string* why = nullptr);
    void close();
    bool isOpen() const { return open_; }

    // The file image is copied: the caller may free it at once.
    void storeList(const uint8_t* data, size_t size, int list);
    void deleteList(int list);
    void play(int list, int startMs);
    void stop();
    // -2500 (silent) .. 0 (full).
    void masterVolume(int level);
    void tempoDepth(int depth);

    // The tempo depth for a tempo in percent: below 100, 2t - 200; else (t - 100) / 2.
    static int tempoDepthOf(int percent);

private:
    kit::MidiSynth& synth_;
    bool open_ = false;
};

} // namespace audio
