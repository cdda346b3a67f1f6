// WAV and the other formats of libsndfile, from memory.
#include "kit/audio/SoundDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kit {
namespace {

// The virtual file libsndfile reads through. The shared bytes live as long as the decoder, and
// seekIn keeps pos within 0..size.
struct MemoryStream {
    SoundBytes bytes;
    sf_count_t pos = 0;
};

sf_count_t lengthOf(void* src) { return (sf_count_t) static_cast<MemoryStream*>(src)->bytes->size(); }

// Any whence other than SEEK_SET or SEEK_CUR counts from the end. Offsets beyond ±size are refused
// before the addition. A target outside 0..size returns -1 and leaves pos unchanged: size 100, pos
// 40, SEEK_CUR and offset -50 give -10, which is refused.
sf_count_t seekIn(sf_count_t offset, int whence, void* src) {
    auto* m = static_cast<MemoryStream*>(src);
    const sf_count_t size = (sf_count_t)m->bytes->size();
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : size;
    if (offset > size || offset < -size) return -1;
    const sf_count_t to = base + offset;
    if (to < 0 || to > size) return -1;
    m->pos = to;
    return m->pos;
}

// Copies only what remains after pos, so at the end it returns 0.
sf_count_t readIn(void* out, sf_count_t count, void* src) {
    auto* m = static_cast<MemoryStream*>(src);
    if (count <= 0) return 0;
    const sf_count_t n = std::min<sf_count_t>(count, (sf_count_t)m->bytes->size() - m->pos);
    std::memcpy(out, m->bytes->data() + m->pos, (size_t)n);
    m->pos += n;
    return n;
}

// The stream is only opened for reading; a write stores nothing and reports 0.
sf_count_t writeNone(const void*, sf_count_t, void*) { return 0; }
sf_count_t tellIn(void* src) { return static_cast<MemoryStream*>(src)->pos; }

class SndfileDecoder final : public SoundDecoder {
public:
    ~SndfileDecoder() override {
        if (file_) sf_close(file_);
    }
    bool open(SoundBytes bytes, std::string& why) {
        stream_.bytes = std::move(bytes);
        SF_VIRTUAL_IO io{lengthOf, seekIn, readIn, writeNone, tellIn};
        SF_INFO info{};
        file_ = sf_open_virtual(&io, SFM_READ, &info, &stream_);
        if (!file_) {
            // (libsndfile's own text for a failed open from memory speaks of files and pipes.)
            why = "damaged, or a kind that libsndfile does not read";
            return false;
        }
        // A stream that is not seekable is refused, because seek() works through sf_seek.
        if (info.channels < 1 || info.channels > 256 || info.samplerate < kMinRate || info.samplerate > kMaxRate ||
            info.frames <= 0 || !info.seekable) {
            why = "a header out of range (" + std::to_string(info.channels) + " channels, " +
                  std::to_string(info.samplerate) + " Hz, " + std::to_string((long long)info.frames) + " frames)";
            return false;
        }
        sourceChannels_ = info.channels;
        // A 6-channel file reports 2 channels here, and read() drops the other four.
        channels_ = std::min(sourceChannels_, 2);
        rate_ = info.samplerate;
        frames_ = info.frames;
        // Scaled reads: integer formats come out in -1..1 whatever their width.
        sf_command(file_, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
        return true;
    }
    // Mono and stereo go straight into out. Wider files pass through wide_ in blocks of at most
    // 1024 frames, so wide_ never holds more than 1024 × channels floats. A negative count from
    // libsndfile is returned as 0.
    int read(float* out, int count) override {
        if (sourceChannels_ <= 2) return (int)std::max<sf_count_t>(sf_readf_float(file_, out, count), 0);
        // More channels than two: keep the first two of every frame.
        int done = 0;
        while (done < count) {
            const int want = std::min(count - done, 1024);
            wide_.resize((size_t)want * sourceChannels_);
            const sf_count_t got = sf_readf_float(file_, wide_.data(), want);
            if (got <= 0) break;
            for (sf_count_t i = 0; i < got; ++i) {
                out[(size_t)(done + i) * 2] = wide_[(size_t)i * sourceChannels_];
                out[(size_t)(done + i) * 2 + 1] = wide_[(size_t)i * sourceChannels_ + 1];
            }
            done += (int)got;
        }
        return done;
    }
    // True only when libsndfile lands exactly on the requested frame.
    bool seek(int64_t frame) override { return sf_seek(file_, frame, SEEK_SET) == frame; }

private:
    MemoryStream stream_;
    SNDFILE* file_ = nullptr;
    int sourceChannels_ = 0;
    std::vector<float> wide_;
};

} // namespace

// why must not be null because it is written through; openSoundDecoder always passes one.
std::unique_ptr<SoundDecoder> openSndfileDecoder(SoundBytes bytes, std::string* why) {
    auto d = std::make_unique<SndfileDecoder>();
    if (!d->open(std::move(bytes), *why)) return nullptr;
    return d;
}

} // namespace kit
