#pragma once
// Decoders of sampled sound files held in memory. The format is recognised by
// the file's first bytes, never by its name: Ogg Vorbis through libvorbisfile,
// WAV and its kin (AIFF, FLAC, ...) and MP3 through libsndfile. A damaged or
// hostile file is refused when it is opened, or ends early; it never crashes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {

using SoundBytes = std::shared_ptr<const std::vector<uint8_t>>;

enum class SoundFileKind {
    Unknown,
    OggVorbis,  // "OggS"
    Sndfile,    // "RIFF"/"RIFX"/"RF64" (WAV), "FORM" (AIFF), "fLaC", ".snd", "caff"
    Mpeg,       // an ID3v2 tag ("ID3") or an MPEG audio frame header: MP3 and its kin
    Midi,       // "MThd": not a sampled sound
};

SoundFileKind sniffSoundFile(const uint8_t* data, size_t size);

class SoundDecoder {
public:
    // What any decoder must stay within; anything outside is a damaged file.
    static constexpr int kMinRate = 1000;
    static constexpr int kMaxRate = 384000;

    virtual ~SoundDecoder() = default;
    int rate() const { return rate_; }
    // 1 or 2: files with more channels are delivered as their first two.
    int channels() const { return channels_; }
    // Total length in frames.
    int64_t frames() const { return frames_; }
    // Up to `count` frames as interleaved floats (channels() per frame); 0 at
    // the end of the sound or after a decoding error.
    virtual int read(float* out, int count) = 0;
    // Moves to a frame; false when the decoder cannot.
    virtual bool seek(int64_t frame) = 0;

protected:
    int rate_ = 0, channels_ = 0;
    int64_t frames_ = 0;
};

// A decoder over the bytes (kept alive by the decoder), or null when the
// format is not a sampled one or the file is damaged; `why` then says which,
// in a line for a log.
std::unique_ptr<SoundDecoder> openSoundDecoder(SoundBytes bytes, std::string* why = nullptr);

// Whether a file image plays as a sampled sound: its header opens and its first
// samples decode. Needs no audio device.
struct SoundFileCheck {
    SoundFileKind kind = SoundFileKind::Unknown;
    bool playable = false;
    std::string why;  // empty when playable
};
SoundFileCheck checkSoundFile(SoundBytes bytes);

} // namespace kit
