#pragma once
// Small image files written in memory for tests: RGBA PNG and 24-bit BMP.
#include <cstdint>
#include <vector>

namespace testsupport {

// pixels: 0xAARRGGBB, row-major.
std::vector<uint8_t> encodePng(int w, int h, const std::vector<uint32_t>& argb, bool withAlpha = true);
std::vector<uint8_t> encodeBmp24(int w, int h, const std::vector<uint32_t>& argb);

} // namespace testsupport
