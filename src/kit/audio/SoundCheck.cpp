#include "kit/audio/SoundCheck.h"

#include "kit/audio/MidiFile.h"
#include "kit/audio/SoundDecoder.h"

#include <memory>

namespace kit {

SoundFileReport soundFileProblem(std::vector<uint8_t> bytes) {
    SoundFileReport out;
    if (sniffSoundFile(bytes.data(), bytes.size()) == SoundFileKind::Midi) {
        out.midi = true;
        if (!readMidiFile(bytes.data(), bytes.size())) out.problem = "damaged MIDI file";
        return out;
    }
    if (bytes.empty()) {
        out.problem = "empty file";
        return out;
    }
    auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    // The start, with the words the player logs when it refuses a file.
    const SoundFileCheck start = checkSoundFile(shared);
    if (!start.playable) {
        out.problem = start.why;
        return out;
    }
    // The end: a file cut short fails there.
    auto decoder = openSoundDecoder(shared);
    constexpr int kBlock = 1024;
    std::vector<float> samples((size_t)kBlock * 2);
    const int64_t frames = decoder ? decoder->frames() : 0;
    if (!decoder || (frames > kBlock && !(decoder->seek(frames - kBlock) && decoder->read(samples.data(), kBlock) > 0)))
        out.problem = "sound file that is damaged or cut short";
    return out;
}

} // namespace kit
