/*
 * Builds PNG and BMP images in memory byte by byte for tests of image loaders. A PNG is the
 * signature followed by chunks from chunk(), each with a big-endian length and a CRC. Pixels
 * arrive as 0xAARRGGBB in row-major order.
 */
#include "support/ImageFiles.h"

#include <zlib.h>

#include <cstring>
#include <string>

namespace testsupport {
namespace {

void put32be(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(x >> 24);
    v.push_back(x >> 16);
    v.push_back(x >> 8);
    v.push_back(x);
}

// The CRC covers the four type bytes and the data, not the length.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32be(out, (uint32_t)data.size());
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32be(out, (uint32_t)crc32(0, body.data(), (uInt)body.size()));
}

std::vector<uint8_t> ihdr(int w, int h, uint8_t colourType) {
    std::vector<uint8_t> d;
    put32be(d, w);
    put32be(d, h);
    // Bit depth 8, then the colour type (6 for RGBA, 2 for RGB), then compression, filter and
    // interlace methods all 0.
    d.insert(d.end(), {8, colourType, 0, 0, 0});
    return d;
}

} // namespace

std::vector<uint8_t> encodePng(int w, int h, const std::vector<uint32_t>& px, bool alpha) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(out, "IHDR", ihdr(w, h, alpha ? 6 : 2));
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        // Each scanline starts with filter type 0, meaning no filtering.
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            uint32_t p = px[(size_t)y * w + x];
            raw.push_back(p >> 16);
            raw.push_back(p >> 8);
            raw.push_back(p);
            if (alpha) raw.push_back(p >> 24);
        }
    }
    uLongf len = compressBound((uLong)raw.size());
    std::vector<uint8_t> z(len);
    compress(z.data(), &len, raw.data(), (uLong)raw.size());
    z.resize(len);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> pngWithRunawayChunk() {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(out, "IHDR", ihdr(32, 32, 6));
    put32be(out, 0x7FFFFFF0u);
    out.insert(out.end(), {'z', 'z', 'Z', 'z'});
    // The filler up to 283 bytes is 0x41 bytes, far fewer than the declared chunk length.
    out.resize(283, 0x41);
    return out;
}

std::vector<uint8_t> encodeBmp24(int w, int h, const std::vector<uint32_t>& px) {
    // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up to 16.
    int rowBytes = (w * 3 + 3) & ~3;
    // 54 is the 14-byte file header plus the 40-byte info header; pixel data starts right after
    // them.
    uint32_t size = 54 + rowBytes * h;
    std::vector<uint8_t> out(size, 0);
    auto le32 = [&](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
    out[0] = 'B';
    out[1] = 'M';
    le32(2, size);
    le32(10, 54);
    le32(14, 40);
    le32(18, w);
    le32(22, h);
    out[26] = 1;
    out[28] = 24;
    for (int y = 0; y < h; ++y) {
        // A positive height means rows are stored bottom-up, so input row 0 is written last; each
        // pixel is stored as blue, green, red.
        uint8_t* row = &out[54 + (size_t)(h - 1 - y) * rowBytes];
        for (int x = 0; x < w; ++x) {
            uint32_t p = px[(size_t)y * w + x];
            row[x * 3] = p;
            row[x * 3 + 1] = p >> 8;
            row[x * 3 + 2] = p >> 16;
        }
    }
    return out;
}

} // namespace testsupport
