#include "kit/audio/SoundCheck.h"

#include "kit/audio/MidiFile.h"
#include "kit/audio/SoundDecoder.h"

#include <memory>

namespace kit {

SoundFileCheck checkSoundFile(std::vector<uint8_t> bytes) {
    SoundFileCheck out;
    const SoundFileKind kind = sniffSoundFile(bytes.data(), bytes.size());
    if (kind == SoundFileKind::Midi) {
        out.midi = true;
        if (!readMidiFile(bytes.data(), bytes.size())) out.problem = "damaged MIDI file";
        return out;
    }
    if (bytes.empty()) {
        out.problem = "empty file";
        return out;
    }
    auto decoder = openSoundDecoder(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)));
    if (!decoder) {
        out.problem = kind == SoundFileKind::Unknown ? "not a sound format the player decodes"
                      : kind == SoundFileKind::OggVorbis ? "Ogg file that cannot be decoded"
                                                         : "sound file that cannot be decoded";
        return out;
    }
    // The first and the last samples: a file cut short fails at its end.
    constexpr int kBlock = 1024;
    std::vector<float> samples((size_t)kBlock * 2);
    const int64_t frames = decoder->frames();
    bool ok = frames == 0 || decoder->read(samples.data(), kBlock) > 0;
    if (ok && frames > kBlock) ok = decoder->seek(frames - kBlock) && decoder->read(samples.data(), kBlock) > 0;
    if (!ok) out.problem = "sound file that is damaged or cut short";
    return out;
}

} // namespace kit
