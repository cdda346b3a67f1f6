#pragma once
// Signed 16-bit PCM WAV files: the headless mixer's dump, written as it goes,
// and WAV images in memory (synthesised speech).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kit {

class WavFileWriter {
public:
    WavFileWriter() = default;
    ~WavFileWriter() { close(); }
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    bool open(const std::string& path, int channels, int rate);
    void write(const int16_t* samples, size_t frames);
    // Writes the final sizes; false when anything failed.
    bool close();
    bool isOpen() const { return file_ != nullptr; }

private:
    FILE* file_ = nullptr;
    int channels_ = 2;
    uint64_t frames_ = 0;
    bool failed_ = false;
};

std::vector<uint8_t> wavImage(const int16_t* samples, size_t frames, int channels, int rate);

} // namespace kit
