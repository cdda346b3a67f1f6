/*
 * Makes WAV, Ogg Vorbis and MP3 byte images from float samples, plus sine tones and helpers that
 * read a 16-bit WAV back and measure loudness. Samples are interleaved, so each encoder divides
 * the sample count by the channel count to get frames. The MP3 path writes through libsndfile's
 * virtual I/O into an in-memory sink and can prepend an ID3v2.4 tag.
 */
#include "support/SoundFiles.h"

#include "kit/audio/WavWriter.h"

#include <sndfile.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace testsupport {

std::vector<uint8_t> encodeWav(const std::vector<float>& samples, int rate, int channels) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = (int16_t)std::lrint(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
    return kit::wavImage(pcm.data(), pcm.size() / (size_t)channels, channels, rate);
}

std::vector<uint8_t> encodeOgg(const std::vector<float>& samples, int rate, int channels, int serial) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Sets up VBR at quality 0.6; if setup fails, the test run aborts.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.6f) != 0) std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_page og;
    ogg_packet op, comm, code;
    auto emit = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_analysis_headerout(&vd, &vc, &op, &comm, &code);
    ogg_stream_packetin(&os, &op);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    while (ogg_stream_flush(&os, &og)) emit(og);
    const size_t frames = samples.size() / (size_t)channels;
    // The loop makes one pass after all frames are fed. In that pass n is 0,
    // vorbis_analysis_wrote(0) marks the end of the stream, and done = frames + 1 ends the loop.
    // An empty input takes only that pass.
    for (size_t done = 0; done <= frames;) {
        const size_t n = std::min<size_t>(4096, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
            done = frames + 1;
        } else {
            float** buf = vorbis_analysis_buffer(&vd, (int)n);
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buf[c][i] = samples[(done + i) * (size_t)channels + (size_t)c];
            vorbis_analysis_wrote(&vd, (int)n);
            done += n;
        }
        // Drains every block and packet ready so far; pages go out only when full, and the flush
        // after the loop writes the rest.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) emit(og);
            }
        }
    }
    while (ogg_stream_flush(&os, &og)) emit(og);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

namespace {

// An in-memory file that libsndfile writes into; pos is the current offset and may lie past the
// end.
struct Mp3Sink {
    std::vector<uint8_t> bytes;
    sf_count_t pos = 0;
};
sf_count_t sinkLength(void* u) { return (sf_count_t) static_cast<Mp3Sink*>(u)->bytes.size(); }
sf_count_t sinkSeek(sf_count_t offset, int whence, void* u) {
    auto* s = static_cast<Mp3Sink*>(u);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : (sf_count_t)s->bytes.size();
    // Seeks before the start are clamped to 0; seeks past the end are allowed, and a later write
    // there grows the buffer.
    s->pos = std::max<sf_count_t>(base + offset, 0);
    return s->pos;
}
sf_count_t sinkRead(void* out, sf_count_t count, void* u) {
    auto* s = static_cast<Mp3Sink*>(u);
    const sf_count_t n = std::clamp<sf_count_t>((sf_count_t)s->bytes.size() - s->pos, 0, count);
    std::memcpy(out, s->bytes.data() + s->pos, (size_t)n);
    s->pos += n;
    return n;
}
sf_count_t sinkWrite(const void* in, sf_count_t count, void* u) {
    auto* s = static_cast<Mp3Sink*>(u);
    // Grows the buffer to cover the write; a gap left by seeking past the end is zero-filled by
    // resize.
    if ((size_t)(s->pos + count) > s->bytes.size()) s->bytes.resize((size_t)(s->pos + count));
    std::memcpy(s->bytes.data() + s->pos, in, (size_t)count);
    s->pos += count;
    return count;
}
sf_count_t sinkTell(void* u) { return static_cast<Mp3Sink*>(u)->pos; }

} // namespace

std::vector<uint8_t> encodeMp3(const std::vector<float>& samples, int rate, int channels, const char* id3Title) {
    Mp3Sink sink;
    SF_VIRTUAL_IO io{sinkLength, sinkSeek, sinkRead, sinkWrite, sinkTell};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (!f) std::abort();  // libsndfile built without libmp3lame
    sf_writef_float(f, samples.data(), (sf_count_t)(samples.size() / (size_t)channels));
    sf_close(f);
    if (!id3Title) return sink.bytes;
    // ID3v2.4: header with a size of four 7-bit bytes, one text frame (TIT2,
    // UTF-8), and padding, as taggers leave room for later edits.
    std::vector<uint8_t> frame = {'T', 'I', 'T', '2', 0, 0, 0, 0, 0, 0, 3};
    frame.insert(frame.end(), id3Title, id3Title + std::strlen(id3Title));
    // The frame size counts only the body, which is the encoding byte plus the title: "Hi" gives
    // 3.
    const size_t body = frame.size() - 10;
    frame[7] = (uint8_t)body;  // titles in tests stay below 128 bytes
    std::vector<uint8_t> tag = {'I', 'D', '3', 4, 0, 0};
    // The tag size leaves out the 10-byte tag header and is the frame plus 256 zero bytes of
    // padding. Each of its four bytes holds 7 bits, high part first, so 300 gives 0, 0, 2, 44.
    const size_t size = frame.size() + 256;
    for (int shift = 21; shift >= 0; shift -= 7) tag.push_back((uint8_t)((size >> shift) & 0x7F));
    tag.insert(tag.end(), frame.begin(), frame.end());
    tag.resize(10 + size, 0);
    tag.insert(tag.end(), sink.bytes.begin(), sink.bytes.end());
    return tag;
}

std::vector<float> tone(double seconds, double hz, int rate, float amplitude) {
    // The sample count is seconds times rate, rounded: 0.5 s at 44100 gives 22050.
    std::vector<float> s((size_t)std::lround(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = hz == 0 ? 0.0f : amplitude * (float)std::sin(2 * std::numbers::pi * hz * (double)i / rate);
    return s;
}

std::vector<float> join(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int16_t> readWavSamples(const std::vector<uint8_t>& f, int* rate, int* channels) {
    // Accepts only the 44-byte layout with the data chunk at offset 36; rate and channel count
    // then come from the fmt fields at offsets 24 and 22.
    if (f.size() < 44 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 36, "data", 4) != 0) return {};
    auto u32 = [&](size_t at) { return (uint32_t)f[at] | f[at + 1] << 8 | f[at + 2] << 16 | (uint32_t)f[at + 3] << 24; };
    if (rate) *rate = (int)u32(24);
    if (channels) *channels = f[22] | f[23] << 8;
    // Caps the data size at the bytes actually present.
    const size_t bytes = std::min<size_t>(u32(40), f.size() - 44);
    std::vector<int16_t> s(bytes / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = (int16_t)(f[44 + 2 * i] | f[45 + 2 * i] << 8);
    return s;
}

double rms(const std::vector<int16_t>& stereo, size_t from, size_t to, int channel) {
    // Frames past the end are dropped, and an empty or reversed range gives 0.
    to = std::min(to, stereo.size() / 2);
    if (from >= to) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        const double v = stereo[2 * i + (size_t)channel] / 32767.0;
        sum += v * v;
    }
    return std::sqrt(sum / (double)(to - from));
}

} // namespace testsupport
