#pragma once
// The kit's volume scale: 0..255, 255 full, 0 silent. A volume v is a gain of
// 20 x log10(v / 255) decibels (v / 255 in amplitude): 255 is 0 dB, 200 is
// -2.1 dB, 100 (a game's "100 %") is -8.1 dB, 50 is -14.2 dB, 10 is -28.1 dB,
// 1 is -48.1 dB. The curve is written in the README.
#include <algorithm>

namespace kit {

constexpr int kMaxVolume = 255;

inline float gainOfVolume(int volume) { return (float)std::clamp(volume, 0, kMaxVolume) / (float)kMaxVolume; }

} // namespace kit
