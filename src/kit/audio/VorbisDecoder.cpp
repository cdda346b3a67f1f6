// Ogg Vorbis from memory through libvorbisfile.
#include "kit/audio/SoundDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace kit {
namespace {

struct MemoryStream {
    SoundBytes bytes;
    size_t pos = 0;
};

size_t readMem(void* out, size_t size, size_t count, void* src) {
    auto* m = static_cast<MemoryStream*>(src);
    if (size == 0) return 0;
    const size_t want = std::min(count, (m->bytes->size() - m->pos) / size);
    std::memcpy(out, m->bytes->data() + m->pos, want * size);
    m->pos += want * size;
    return want;
}

int seekMem(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemoryStream*>(src);
    const int64_t size = (int64_t)m->bytes->size();
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (int64_t)m->pos : size;
    if (offset > size || offset < -size) return -1;
    const int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    m->pos = (size_t)to;
    return 0;
}

long tellMem(void* src) { return (long)static_cast<MemoryStream*>(src)->pos; }

class VorbisDecoder final : public SoundDecoder {
public:
    ~VorbisDecoder() override {
        if (open_) ov_clear(&file_);
    }
    bool open(SoundBytes bytes) {
        stream_.bytes = std::move(bytes);
        ov_callbacks cb{readMem, seekMem, nullptr, tellMem};
        if (ov_open_callbacks(&stream_, &file_, nullptr, 0, cb) != 0) return false;
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        if (!info || info->channels < 1 || info->rate < kMinRate || info->rate > kMaxRate) return false;
        // One logical stream only: chained files change their layout midway.
        if (ov_streams(&file_) != 1) return false;
        sourceChannels_ = info->channels;
        channels_ = std::min(sourceChannels_, 2);
        rate_ = (int)info->rate;
        frames_ = ov_pcm_total(&file_, -1);
        return frames_ > 0;
    }
    int read(float* out, int count) override {
        int done = 0;
        while (done < count) {
            float** pcm = nullptr;
            int section = 0;
            const long got = ov_read_float(&file_, &pcm, count - done, &section);
            if (got <= 0) break;  // end, or a hole / damage: the sound ends here
            for (long i = 0; i < got; ++i)
                for (int c = 0; c < channels_; ++c) out[(size_t)(done + i) * channels_ + c] = pcm[c][i];
            done += (int)got;
        }
        return done;
    }
    bool seek(int64_t frame) override { return ov_pcm_seek(&file_, frame) == 0; }

private:
    MemoryStream stream_;
    OggVorbis_File file_{};
    bool open_ = false;
    int sourceChannels_ = 0;
};

} // namespace

std::unique_ptr<SoundDecoder> openVorbisDecoder(SoundBytes bytes) {
    auto d = std::make_unique<VorbisDecoder>();
    if (!d->open(std::move(bytes))) return nullptr;
    return d;
}

} // namespace kit
