// Image decoding (SDL2_image; the format is recognised by its first bytes) and
// PNG writing (libpng).
#include "kit/GraphInternal.h"
#include "kit/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cstdio>
#include <cstring>

namespace kit {
namespace {

constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;  // refuse images above 256 MB decoded

uint32_t be32(const uint8_t* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint32_t le32(const uint8_t* p) { return (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0]; }

// Reads the picture size from the header without decoding, so that a damaged
// header can never make the decoder allocate without bound. False when the
// size cannot be found or is too large.
bool plausibleSize(const uint8_t* d, size_t n) {
    int64_t w = -1, h = -1;
    if (n >= 24 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) {
        w = be32(d + 16);
        h = be32(d + 20);
    } else if (n >= 26 && d[0] == 'B' && d[1] == 'M') {
        uint32_t hdr = le32(d + 14);
        if (hdr == 12) {
            w = d[18] | d[19] << 8;
            h = d[20] | d[21] << 8;
        } else {
            w = (int32_t)le32(d + 18);
            h = (int32_t)le32(d + 22);
            if (h < 0) h = -h;
        }
    } else if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
        size_t i = 2;
        while (i + 9 < n) {
            if (d[i] != 0xFF) return false;
            uint8_t marker = d[i + 1];
            if (marker == 0xFF) { ++i; continue; }
            size_t len = (size_t)d[i + 2] << 8 | d[i + 3];
            bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                h = d[i + 5] << 8 | d[i + 6];
                w = d[i + 7] << 8 | d[i + 8];
                break;
            }
            if (len < 2) return false;
            i += 2 + len;
        }
    } else {
        return false;  // only PNG, BMP and JPEG are game graphics
    }
    return w > 0 && h > 0 && w <= 16384 && h <= 16384 && w * h <= kMaxPixels;
}

} // namespace

bool decodeImage(const void* data, size_t size, int* w, int* h, std::vector<uint32_t>* argb) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (size == 0 || size > (size_t)INT32_MAX || !plausibleSize(bytes, size)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, (int)size);
    if (!rw) return false;
    SDL_Surface* src = IMG_Load_RW(rw, 1);
    if (!src) return false;
    const bool hasAlpha = src->format->Amask != 0 || SDL_HasColorKey(src);
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(src);
    if (!conv) return false;
    *w = conv->w;
    *h = conv->h;
    argb->resize((size_t)conv->w * conv->h);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) +
                                                                (size_t)y * conv->pitch);
        uint32_t* out = argb->data() + (size_t)y * conv->w;
        for (int x = 0; x < conv->w; ++x) {
            uint32_t p = row[x];
            if (!hasAlpha) p = ((p & 0xFFFFFF) == 0xFE00FE) ? 0 : (p | 0xFF000000u);
            out[x] = p;
        }
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return true;
}

bool imageFileSize(const void* data, size_t size, int* w, int* h) {
    std::vector<uint32_t> pixels;
    return decodeImage(data, size, w, h, &pixels);
}

bool writePng(const std::string& path, const uint32_t* px, int w, int h, int stride, int level) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    std::vector<uint8_t> row((size_t)w * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, level < 0 ? 0 : level > 9 ? 9 : level);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(px) + (size_t)y * stride);
        for (int x = 0; x < w; ++x) {
            row[x * 3] = (uint8_t)(src[x] >> 16);
            row[x * 3 + 1] = (uint8_t)(src[x] >> 8);
            row[x * 3 + 2] = (uint8_t)src[x];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

} // namespace kit
