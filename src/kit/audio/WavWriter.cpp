/*
 * Writes signed 16-bit PCM WAV, either streamed to a file or built whole in memory, both through
 * header(), which lays out the 44-byte RIFF header low byte first. A file gets a header with zero
 * sizes at open(), counts frames through write(), and has its two size fields patched in place by
 * close(), which the destructor also calls.
 */
#include "kit/audio/WavWriter.h"

#include <algorithm>

namespace kit {
namespace {

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

// The 44-byte header of a PCM WAV file with `dataBytes` of samples.
void header(uint8_t* h, int channels, int rate, uint32_t dataBytes) {
    std::copy_n("RIFF", 4, h);
    // The RIFF size counts everything after its own eight bytes: the 36 remaining header bytes
    // plus the samples.
    put32(h + 4, 36 + dataBytes);
    std::copy_n("WAVEfmt ", 8, h + 8);
    put32(h + 16, 16);
    put16(h + 20, 1);
    put16(h + 22, (uint16_t)channels);
    put32(h + 24, (uint32_t)rate);
    // Two bytes a sample: stereo at 44100 Hz gives 176400 bytes a second and 4 bytes a frame.
    put32(h + 28, (uint32_t)(rate * channels * 2));
    put16(h + 32, (uint16_t)(channels * 2));
    put16(h + 34, 16);
    std::copy_n("data", 4, h + 36);
    put32(h + 40, dataBytes);
}

} // namespace

bool WavFileWriter::open(const std::string& path, int channels, int rate) {
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    channels_ = channels;
    frames_ = 0;
    failed_ = false;
    uint8_t h[44];
    header(h, channels, rate, 0);
    // The rate is written again with the sizes at the end.
    failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
    return !failed_;
}

void WavFileWriter::write(const int16_t* samples, size_t frames) {
    if (!file_) return;
    // Little-endian on disk, as the machines we build for are.
    const size_t n = frames * (size_t)channels_;
    if (std::fwrite(samples, sizeof(int16_t), n, file_) != n) failed_ = true;
    frames_ += frames;
}

bool WavFileWriter::close() {
    if (!file_) return false;
    // Caps the data size so that 36 plus it still fits the 32-bit RIFF field.
    const uint64_t bytes = std::min<uint64_t>(frames_ * (uint64_t)channels_ * 2, 0xFFFFFFFFull - 36);
    uint8_t size[4];
    put32(size, (uint32_t)(36 + bytes));
    // A write that failed earlier makes close() return false, but the file is still closed below.
    bool ok = !failed_ && std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4;
    put32(size, (uint32_t)bytes);
    ok = ok && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

std::vector<uint8_t> wavImage(const int16_t* samples, size_t frames, int channels, int rate) {
    const size_t bytes = frames * (size_t)channels * 2;
    std::vector<uint8_t> out(44 + bytes);
    header(out.data(), channels, rate, (uint32_t)bytes);
    // put16 stores each sample low byte first, so the image is little-endian on any host.
    for (size_t i = 0; i < frames * (size_t)channels; ++i) put16(&out[44 + 2 * i], (uint16_t)samples[i]);
    return out;
}

} // namespace kit
