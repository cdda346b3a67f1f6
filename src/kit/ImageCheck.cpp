// Whether an image file decodes, and why not: the player's own loader decides,
// the first bytes only say what the file claims to be.
#include "kit/GraphInternal.h"
#include "kit/ImageFile.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace kit {

std::string imageFileProblem(const void* data, size_t size) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (decodeImage(data, size, &w, &h, &pixels)) return {};
    const auto* d = static_cast<const uint8_t*>(data);
    if (size == 0) return "empty file";
    const bool png = size >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool bmp = size >= 2 && d[0] == 'B' && d[1] == 'M';
    const bool jpeg = size >= 2 && d[0] == 0xFF && d[1] == 0xD8;
    if (!png && !bmp && !jpeg) return "not a PNG, BMP or JPEG image";
    return std::string(png ? "PNG" : bmp ? "BMP" : "JPEG") + " image that is damaged, cut short or too large";
}

} // namespace kit
