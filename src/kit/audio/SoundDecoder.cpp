#include "kit/audio/SoundDecoder.h"

#include <cstring>

namespace kit {

std::unique_ptr<SoundDecoder> openVorbisDecoder(SoundBytes bytes);
std::unique_ptr<SoundDecoder> openSndfileDecoder(SoundBytes bytes);

SoundFileKind sniffSoundFile(const uint8_t* d, size_t n) {
    auto is = [&](const char* magic) { return n >= 4 && std::memcmp(d, magic, 4) == 0; };
    if (is("OggS")) return SoundFileKind::OggVorbis;
    if (is("MThd")) return SoundFileKind::Midi;
    for (const char* m : {"RIFF", "RIFX", "RF64", "FORM", "fLaC", ".snd", "caff"})
        if (is(m)) return SoundFileKind::Sndfile;
    return SoundFileKind::Unknown;
}

std::unique_ptr<SoundDecoder> openSoundDecoder(SoundBytes bytes) {
    if (!bytes) return nullptr;
    switch (sniffSoundFile(bytes->data(), bytes->size())) {
        case SoundFileKind::OggVorbis:
            // Ogg can also carry other codecs (FLAC, Opus) that libsndfile may know.
            if (auto d = openVorbisDecoder(bytes)) return d;
            return openSndfileDecoder(std::move(bytes));
        case SoundFileKind::Sndfile: return openSndfileDecoder(std::move(bytes));
        default: return nullptr;
    }
}

} // namespace kit
