// Image decoding and PNG writing. PNG is read with libpng through a reader that
// stops at the end of the bytes; BMP and JPEG go through SDL2_image after a walk
// of their structure shows that the data they announce is all there. A damaged
// file is refused in the time it takes to read it, never more.
#include "kit/GraphInternal.h"
#include "kit/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace kit {
namespace {

constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;  // refuse images above 256 MB decoded
constexpr int64_t kMaxSide = 16384;

uint32_t le32(const uint8_t* p) { return (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0]; }
uint16_t le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

bool plausibleSize(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

bool isPng(const uint8_t* d, size_t n) { return n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0; }
bool isBmp(const uint8_t* d, size_t n) { return n >= 2 && d[0] == 'B' && d[1] == 'M'; }
bool isJpeg(const uint8_t* d, size_t n) { return n >= 2 && d[0] == 0xFF && d[1] == 0xD8; }

// Images without alpha take the key colour as transparent and are opaque elsewhere.
void applyKeyColour(std::vector<uint32_t>* argb) {
    for (uint32_t& p : *argb) p = ((p & 0xFFFFFF) == 0xFE00FE) ? 0 : (p | 0xFF000000u);
}

// ---- PNG ----

struct PngBytes {
    const uint8_t* data;
    size_t size;
    size_t at;
};

// A chunk that claims more bytes than the file holds ends the decoding at the
// first read past the end, not after a checksum over gigabytes that are not there.
void readPngBytes(png_structp png, png_bytep out, size_t n) {
    auto* in = static_cast<PngBytes*>(png_get_io_ptr(png));
    if (n > in->size - in->at) png_error(png, "the file ends early");
    std::memcpy(out, in->data + in->at, n);
    in->at += n;
}

[[noreturn]] void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Runs under the caller's setjmp: every libpng failure jumps back there.
bool readPng(PngRead& r, PngBytes& in, int* w, int* h, std::vector<uint32_t>* argb) {
    png_set_read_fn(r.png, &in, readPngBytes);
    png_set_user_limits(r.png, kMaxSide, kMaxSide);
    png_read_info(r.png, r.info);
    png_uint_32 pw = 0, ph = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(r.png, r.info, &pw, &ph, &depth, &colourType, nullptr, nullptr, nullptr);
    if (!plausibleSize(pw, ph)) return false;
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    png_set_expand(r.png);  // palette and small greys to 8-bit channels, the transparent entry to alpha
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != (size_t)pw * 4) return false;
    argb->assign((size_t)pw * ph, 0);
    r.rows.resize(ph);
    for (png_uint_32 y = 0; y < ph; ++y) r.rows[y] = reinterpret_cast<png_bytep>(argb->data() + (size_t)y * pw);
    png_read_image(r.png, r.rows.data());
    png_read_end(r.png, nullptr);
    // Rows arrive as R, G, B, A bytes.
    for (uint32_t& p : *argb) {
        const auto* b = reinterpret_cast<const uint8_t*>(&p);
        p = (uint32_t)b[3] << 24 | (uint32_t)b[0] << 16 | (uint32_t)b[1] << 8 | b[2];
    }
    if (!alpha) applyKeyColour(argb);
    *w = (int)pw;
    *h = (int)ph;
    return true;
}

bool decodePng(const uint8_t* d, size_t n, int* w, int* h, std::vector<uint32_t>* argb) {
    PngRead r;
    PngBytes in{d, n, 0};
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
    if (!r.png) return false;
    r.info = png_create_info_struct(r.png);
    if (!r.info) return false;
    if (setjmp(png_jmpbuf(r.png))) return false;
    return readPng(r, in, w, h, argb);
}

// ---- BMP and JPEG: the structure first, then SDL2_image ----

// The header's size and, for uncompressed pixels, every row inside the file.
// (SDL's BMP reader refuses compressed rows that end early by itself.)
bool completeBmp(const uint8_t* d, size_t n) {
    if (n < 26) return false;
    const uint32_t pixelsAt = le32(d + 10);
    const uint32_t header = le32(d + 14);
    int64_t w = 0, h = 0;
    int bits = 0;
    uint32_t compression = 0;
    if (header == 12) {
        w = le16(d + 18);
        h = le16(d + 20);
        bits = le16(d + 24);
    } else if (header >= 40 && n >= 54) {
        w = (int32_t)le32(d + 18);
        h = (int32_t)le32(d + 22);
        if (h < 0) h = -h;
        bits = le16(d + 28);
        compression = le32(d + 30);
    } else {
        return false;
    }
    if (!plausibleSize(w, h) || pixelsAt >= n) return false;
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (!uncompressed) return true;
    const int64_t rowBytes = (w * bits + 31) / 32 * 4;
    return bits > 0 && bits <= 32 && (int64_t)pixelsAt + rowBytes * h <= (int64_t)n;
}

// Every segment before the first scan inside the file, a frame header with a
// plausible size, and the end marker after the scan: libjpeg would otherwise
// make up the missing end of a cut file.
bool completeJpeg(const uint8_t* d, size_t n) {
    bool frame = false;
    size_t i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return false;
        const uint8_t marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            i += 2;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9) return false;  // a second start, or the end before any scan
        const size_t length = (size_t)d[i + 2] << 8 | d[i + 3];
        if (length < 2 || length > n - i - 2) return false;
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (length < 8) return false;
            if (!plausibleSize(d[i + 7] << 8 | d[i + 8], d[i + 5] << 8 | d[i + 6])) return false;
            frame = true;
        }
        i += 2 + length;
        if (marker == 0xDA) {
            if (!frame) return false;
            // Inside the coded data 0xFF is always followed by 0 or a restart
            // marker, so the first FF D9 from here on is the end of the image.
            for (; i + 1 < n; ++i)
                if (d[i] == 0xFF && d[i + 1] == 0xD9) return true;
            return false;
        }
    }
    return false;
}

bool decodeWithSdl(const uint8_t* d, size_t n, const char* type, int* w, int* h, std::vector<uint32_t>* argb) {
    SDL_RWops* rw = SDL_RWFromConstMem(d, (int)n);
    if (!rw) return false;
    SDL_Surface* src = IMG_LoadTyped_RW(rw, 1, type);
    if (!src) return false;
    const bool hasAlpha = src->format->Amask != 0 || SDL_HasColorKey(src);
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(src);
    if (!conv) return false;
    *w = conv->w;
    *h = conv->h;
    argb->resize((size_t)conv->w * conv->h);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(argb->data() + (size_t)y * conv->w, static_cast<const uint8_t*>(conv->pixels) + (size_t)y * conv->pitch,
                    (size_t)conv->w * 4);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    if (!hasAlpha) applyKeyColour(argb);
    return true;
}

} // namespace

bool decodeImage(const void* data, size_t size, int* w, int* h, std::vector<uint32_t>* argb) {
    const auto* d = static_cast<const uint8_t*>(data);
    if (!d || size == 0) return false;
    if (isPng(d, size)) return decodePng(d, size, w, h, argb);
    if (size > (size_t)INT32_MAX) return false;
    if (isBmp(d, size)) return completeBmp(d, size) && decodeWithSdl(d, size, "BMP", w, h, argb);
    if (isJpeg(d, size)) return completeJpeg(d, size) && decodeWithSdl(d, size, "JPG", w, h, argb);
    return false;  // only PNG, BMP and JPEG are game graphics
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
