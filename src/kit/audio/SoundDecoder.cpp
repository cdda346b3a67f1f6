#include "kit/audio/SoundDecoder.h"

#include <cstring>

namespace kit {

// `notVorbis` is set when the Ogg file carries another codec (then libsndfile may know it).
std::unique_ptr<SoundDecoder> openVorbisDecoder(SoundBytes bytes, std::string* why, bool* notVorbis);
std::unique_ptr<SoundDecoder> openSndfileDecoder(SoundBytes bytes, std::string* why);

namespace {

// An MPEG audio frame header: the 11-bit sync, then a version, layer, bit rate
// and sampling rate that are not the reserved values.
bool mpegFrameHeader(const uint8_t* d, size_t n) {
    if (n < 4 || d[0] != 0xFF || (d[1] & 0xE0) != 0xE0) return false;
    const int version = (d[1] >> 3) & 3, layer = (d[1] >> 1) & 3;
    const int bitrate = d[2] >> 4, rate = (d[2] >> 2) & 3;
    return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

// "ID3", a major version 2..4, a revision below 0xFF and a size of four 7-bit bytes.
bool id3v2Tag(const uint8_t* d, size_t n) {
    if (n < 10 || std::memcmp(d, "ID3", 3) != 0 || d[3] < 2 || d[3] > 4 || d[4] == 0xFF) return false;
    return ((d[6] | d[7] | d[8] | d[9]) & 0x80) == 0;
}

std::string startOf(const uint8_t* d, size_t n) {
    std::string s;
    for (size_t i = 0; i < n && i < 4; ++i) {
        static const char hex[] = "0123456789abcdef";
        if (i) s += ' ';
        s += hex[d[i] >> 4];
        s += hex[d[i] & 15];
    }
    return s.empty() ? "nothing" : s;
}

} // namespace

SoundFileKind sniffSoundFile(const uint8_t* d, size_t n) {
    auto is = [&](const char* magic) { return n >= 4 && std::memcmp(d, magic, 4) == 0; };
    if (is("OggS")) return SoundFileKind::OggVorbis;
    if (is("MThd")) return SoundFileKind::Midi;
    for (const char* m : {"RIFF", "RIFX", "RF64", "FORM", "fLaC", ".snd", "caff"})
        if (is(m)) return SoundFileKind::Sndfile;
    if (id3v2Tag(d, n) || mpegFrameHeader(d, n)) return SoundFileKind::Mpeg;
    return SoundFileKind::Unknown;
}

std::unique_ptr<SoundDecoder> openSoundDecoder(SoundBytes bytes, std::string* why) {
    std::string local;
    if (!why) why = &local;
    if (!bytes) {
        *why = "no file";
        return nullptr;
    }
    switch (sniffSoundFile(bytes->data(), bytes->size())) {
        case SoundFileKind::OggVorbis: {
            // Ogg can also carry other codecs (FLAC, Opus) that libsndfile may
            // know. A damaged Vorbis file stays refused: libsndfile's own Vorbis
            // reader loses memory on it.
            bool notVorbis = false;
            if (auto d = openVorbisDecoder(bytes, why, &notVorbis)) return d;
            if (!notVorbis) return nullptr;
            std::string vorbis = *why;
            if (auto d = openSndfileDecoder(std::move(bytes), why)) return d;
            *why = vorbis;
            return nullptr;
        }
        case SoundFileKind::Sndfile: return openSndfileDecoder(std::move(bytes), why);
        case SoundFileKind::Mpeg: {
            auto d = openSndfileDecoder(std::move(bytes), why);
            if (!d) *why = "MP3 (MPEG audio) that does not decode (" + *why + "; MP3 needs libsndfile 1.1 or later)";
            return d;
        }
        case SoundFileKind::Midi: *why = "a MIDI file, not a sampled sound"; return nullptr;
        default:
            *why = "not a sound format the player knows (it begins with " + startOf(bytes->data(), bytes->size()) +
                   "; Ogg Vorbis, WAV, FLAC, AIFF and MP3 play)";
            return nullptr;
    }
}

SoundFileCheck checkSoundFile(SoundBytes bytes) {
    SoundFileCheck c;
    if (bytes) c.kind = sniffSoundFile(bytes->data(), bytes->size());
    auto d = openSoundDecoder(std::move(bytes), &c.why);
    if (!d) return c;
    float first[256 * 2];
    if (d->read(first, 256) <= 0) {
        c.why = "its header opens but no sample decodes";
        return c;
    }
    c.playable = true;
    c.why.clear();
    return c;
}

} // namespace kit
