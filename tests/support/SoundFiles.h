#pragma once
// Small sound files made in memory for tests: 16-bit WAV, Ogg Vorbis and MP3
// (libmp3lame through libsndfile) of given samples, and tones to fill them with.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

// Samples in -1..1, one channel or two interleaved.
std::vector<uint8_t> encodeWav(const std::vector<float>& samples, int rate, int channels = 1);
// `serial` names the logical stream: the links of a chained file need different ones.
std::vector<uint8_t> encodeOgg(const std::vector<float>& samples, int rate, int channels = 1, int serial = 1);
// An MP3 as an encoder writes it (a Xing/LAME information frame, then the audio
// frames); with `id3Title` an ID3v2.4 tag naming that title comes first.
std::vector<uint8_t> encodeMp3(const std::vector<float>& samples, int rate, int channels = 1,
                               const char* id3Title = nullptr);

// `seconds` of a sine of `hz` at `amplitude`; hz 0 gives silence.
std::vector<float> tone(double seconds, double hz, int rate, float amplitude = 0.5f);
// A followed by B.
std::vector<float> join(std::vector<float> a, const std::vector<float>& b);

// Reads a 16-bit stereo WAV file written by the player; empty when it is not one.
std::vector<int16_t> readWavSamples(const std::vector<uint8_t>& file, int* rate = nullptr, int* channels = nullptr);
// Root mean square of samples [from, to) of one channel of interleaved stereo, in -1..1 units.
double rms(const std::vector<int16_t>& stereo, size_t fromFrame, size_t toFrame, int channel = 0);

} // namespace testsupport
