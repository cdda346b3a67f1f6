// Sound files from a game folder: the decoder chosen by the first bytes, WAV
// (and libsndfile's other formats) and Ogg Vorbis decoded whole and streamed
// through the mixer, and Standard MIDI Files checked and timed.
#include "kit/audio/MidiFile.h"
#include "kit/audio/Mixer.h"
#include "kit/audio/Sounds.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kit::Mixer mixer;
    kit::Sounds sounds(mixer);
    const std::vector<uint8_t> bytes(data, data + size);
    std::vector<int16_t> out(2048 * 2);
    for (kit::SoundHolding holding : {kit::SoundHolding::Decoded, kit::SoundHolding::Compressed}) {
        const int h = sounds.load(bytes, holding, 2);
        if (h <= 0) continue;
        sounds.setLoopStartMs(h, 10);
        sounds.setFrequency(h, 30000);
        sounds.play(h, true, true);
        for (int i = 0; i < 4; ++i) {
            mixer.service();
            mixer.mix(out.data(), 2048);
        }
        sounds.positionMs(h);
        sounds.remove(h);
    }
    if (auto map = kit::readMidiFile(data, size)) kit::midiTickAtMs(*map, 60000);
    return 0;
}
