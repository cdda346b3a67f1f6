#pragma once
// Small image files written in memory for tests: RGBA PNG and 24-bit BMP, and a
// damaged PNG.
#include <cstdint>
#include <vector>

namespace testsupport {

// pixels: 0xAARRGGBB, row-major.
std::vector<uint8_t> encodePng(int w, int h, const std::vector<uint32_t>& argb, bool withAlpha = true);
std::vector<uint8_t> encodeBmp24(int w, int h, const std::vector<uint32_t>& argb);

// 283 bytes: a well-formed signature and 32 x 32 header, then an ancillary chunk
// whose length runs two gigabytes past the end of the file.
std::vector<uint8_t> pngWithRunawayChunk();

} // namespace testsupport
