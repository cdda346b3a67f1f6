// Ogg Vorbis from memory through libvorbisfile. Chained files (an intro and a
// loop joined, each its own logical stream) play link after link at the first
// link's rate and channel layout; a hole in the pages is skipped.
#include "kit/audio/SoundDecoder.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>

namespace kit {
namespace {

struct MemoryStream {
    SoundBytes bytes;
    size_t pos = 0;
};

size_t readMem(void* out, size_t size, size_t count, void* src) {
    auto* m = static_cast<MemoryStream*>(src);
    // libvorbisfile takes a short read with errno set for a read error.
    errno = 0;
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

// libvorbisfile loses memory when a link after the first has headers that do
// not read (its link search returns without freeing the link before), so the
// links are checked here first: each run of beginning-of-stream pages must
// hold a Vorbis stream whose three header packets read. `notVorbis` tells an
// Ogg file of another codec (its first link has no Vorbis stream at all).
bool linksReadable(const std::vector<uint8_t>& bytes, std::string& why, bool& notVorbis) {
    struct Stream {
        ogg_stream_state os;
        vorbis_info vi;
        vorbis_comment vc;
        int headers = 0;  // read so far; -1 once they do not read
        bool vorbis = false;  // its first packet is a Vorbis identification header
    };
    std::map<long, Stream> open;  // the streams of the current link
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    int link = 0;
    bool inHeaders = false, ok = true;
    auto closeLink = [&]() {
        bool readable = false, vorbis = false;
        for (auto& [serial, s] : open) {
            readable = readable || s.headers == 3;
            vorbis = vorbis || s.vorbis;
            ogg_stream_clear(&s.os);
            vorbis_comment_clear(&s.vc);
            vorbis_info_clear(&s.vi);
        }
        if (!open.empty() && !readable && ok) {
            ok = false;
            notVorbis = link == 1 && !vorbis;
            why = "Ogg link " + std::to_string(link) + " has no readable Vorbis headers";
        }
        open.clear();
    };
    // The file goes through the page reader a piece at a time: no copy of the
    // whole file is made.
    constexpr size_t kPiece = 64 * 1024;
    size_t given = 0;
    ogg_page page;
    while (ok) {
        const int got = ogg_sync_pageout(&sync, &page);
        if (got == 0) {
            if (given == bytes.size()) break;
            const size_t n = std::min(kPiece, bytes.size() - given);
            char* buffer = ogg_sync_buffer(&sync, (long)n);
            if (!buffer) break;
            std::memcpy(buffer, bytes.data() + given, n);
            ogg_sync_wrote(&sync, (long)n);
            given += n;
            continue;
        }
        if (got < 0) continue;  // skipped garbage
        const long serial = ogg_page_serialno(&page);
        if (ogg_page_bos(&page)) {
            if (!inHeaders) {
                closeLink();
                ++link;
                inHeaders = true;
            }
            if (open.count(serial)) continue;
            Stream& s = open[serial];
            ogg_stream_init(&s.os, (int)serial);
            vorbis_info_init(&s.vi);
            vorbis_comment_init(&s.vc);
        } else {
            inHeaders = false;
        }
        auto it = open.find(serial);
        if (it == open.end()) {
            // A page of a stream that never began: libvorbisfile would take it
            // for a link of its own.
            ok = false;
            why = "an Ogg page of a stream that never began (a damaged or cut link)";
            break;
        }
        Stream& s = it->second;
        if (s.headers < 0 || s.headers == 3) continue;
        ogg_stream_pagein(&s.os, &page);
        ogg_packet packet;
        while (s.headers >= 0 && s.headers < 3 && ogg_stream_packetout(&s.os, &packet) == 1) {
            if (s.headers == 0) s.vorbis = vorbis_synthesis_idheader(&packet) == 1;
            s.headers = vorbis_synthesis_headerin(&s.vi, &s.vc, &packet) == 0 ? s.headers + 1 : -1;
        }
    }
    if (open.empty() && link == 0) {
        ok = false;
        notVorbis = true;
        why = "an Ogg file without a stream";
    }
    closeLink();
    ogg_sync_clear(&sync);
    return ok;
}

std::string vorbisError(int code) {
    switch (code) {
        case OV_ENOTVORBIS: return "an Ogg file without Vorbis audio";
        case OV_EBADHEADER: return "damaged Ogg Vorbis headers";
        case OV_EVERSION: return "an Ogg Vorbis version the decoder does not know";
        default: return "a damaged Ogg Vorbis file (libvorbisfile error " + std::to_string(code) + ")";
    }
}

class VorbisDecoder final : public SoundDecoder {
public:
    ~VorbisDecoder() override {
        if (open_) ov_clear(&file_);
    }
    bool open(SoundBytes bytes, std::string& why, bool& notVorbis) {
        stream_.bytes = std::move(bytes);
        if (!linksReadable(*stream_.bytes, why, notVorbis)) return false;
        ov_callbacks cb{readMem, seekMem, nullptr, tellMem};
        // On failure libvorbisfile has cleared the file itself.
        if (const int err = ov_open_callbacks(&stream_, &file_, nullptr, 0, cb); err != 0) {
            why = vorbisError(err);
            return false;
        }
        open_ = true;
        const vorbis_info* info = ov_info(&file_, 0);
        if (!info || info->channels < 1 || info->rate < kMinRate || info->rate > kMaxRate) {
            why = "an Ogg Vorbis header out of range";
            return false;
        }
        // The links play at the first one's rate: a link at another rate would
        // play at the wrong pitch.
        for (long link = 1; link < ov_streams(&file_); ++link) {
            const vorbis_info* next = ov_info(&file_, (int)link);
            if (!next || next->channels < 1 || next->rate != info->rate) {
                why = "a chained Ogg Vorbis file whose links differ in sampling rate";
                return false;
            }
        }
        // Opened, a chained file stands in its last link: back to the start.
        if (ov_streams(&file_) > 1 && ov_pcm_seek(&file_, 0) != 0) {
            why = "a chained Ogg Vorbis file that cannot go back to its start";
            return false;
        }
        channels_ = std::min(info->channels, 2);
        rate_ = (int)info->rate;
        frames_ = ov_pcm_total(&file_, -1);
        if (frames_ <= 0) why = "an Ogg Vorbis file without samples";
        return frames_ > 0;
    }
    int read(float* out, int count) override {
        int done = 0, holes = 0;
        while (done < count) {
            float** pcm = nullptr;
            int section = 0;
            const long got = ov_read_float(&file_, &pcm, count - done, &section);
            if (got == OV_HOLE && ++holes < kHolesInARow) continue;  // lost pages: go on after them
            if (got <= 0) break;  // the end, or damage: the sound ends here
            holes = 0;
            const vorbis_info* info = ov_info(&file_, section);
            const int have = info ? info->channels : 1;
            for (long i = 0; i < got; ++i)
                for (int c = 0; c < channels_; ++c)
                    out[(size_t)(done + i) * channels_ + c] = pcm[std::min(c, have - 1)][i];
            done += (int)got;
        }
        return done;
    }
    bool seek(int64_t frame) override { return ov_pcm_seek(&file_, frame) == 0; }

private:
    // Each hole is reported once and decoding goes on; this many in a row
    // without a sample between them is a file that is only holes.
    static constexpr int kHolesInARow = 64;
    MemoryStream stream_;
    OggVorbis_File file_{};
    bool open_ = false;
};

} // namespace

std::unique_ptr<SoundDecoder> openVorbisDecoder(SoundBytes bytes, std::string* why, bool* notVorbis) {
    auto d = std::make_unique<VorbisDecoder>();
    if (!d->open(std::move(bytes), *why, *notVorbis)) return nullptr;
    return d;
}

} // namespace kit
