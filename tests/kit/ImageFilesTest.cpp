// Image files as games ship them: made by a common third-party tool in every
// form the player reads, and damaged ones, which must be refused at once.
#include "kit/Graphics.h"

#include "support/ImageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using Bytes = std::vector<uint8_t>;

// Decodes and says how long it took.
struct Decoded {
    int handle;
    double ms;
};
Decoded decode(kit::Graphics& g, const Bytes& bytes) {
    const auto start = std::chrono::steady_clock::now();
    const int h = g.createGraphFromMem(bytes.data(), bytes.size());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return {h, ms};
}

// Far above what reading a few hundred bytes takes even in a sanitizer build,
// far below the minutes a decoder spends on data that is not there.
constexpr double kPromptMs = 250;

Bytes cut(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

TEST(ImageFiles, DamagedFilesAreRefusedAtOnce) {
    std::vector<uint32_t> noise(64 * 64);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
    const Bytes png = testsupport::encodePng(64, 64, noise);
    const Bytes bmp = testsupport::encodeBmp24(64, 64, noise);
    Bytes idatTooLong = png;
    idatTooLong[33 + 1] = 0x7F;  // the image data, the chunk after the header, claims 8 MB
    idatTooLong[33 + 2] = 0xFF;
    idatTooLong[33 + 3] = 0xFF;
    Bytes bmpPixelsPastTheEnd = bmp;
    bmpPixelsPastTheEnd[10] = 0xF0;  // the pixels start 240 bytes in, so the last rows are missing
    const std::pair<const char*, Bytes> damaged[] = {
        {"ancillary chunk longer than the file", testsupport::pngWithRunawayChunk()},
        {"image data longer than the file", idatTooLong},
        {"cut inside the image data", cut(png, png.size() / 2)},
        {"cut before the end chunk", cut(png, png.size() - 12)},
        {"BMP cut inside its rows", cut(bmp, bmp.size() - 100)},
        {"BMP pixels past the end", bmpPixelsPastTheEnd},
        {"BMP cut inside its header", cut(bmp, 40)},
    };
    ASSERT_EQ(damaged[0].second.size(), 283u);
    kit::Graphics g;
    for (const auto& [what, bytes] : damaged) {
        const Decoded d = decode(g, bytes);
        EXPECT_EQ(d.handle, -1) << what;
        EXPECT_LT(d.ms, kPromptMs) << what;
    }
    // The undamaged files decode.
    EXPECT_GT(g.createGraphFromMem(png.data(), png.size()), 0);
    EXPECT_GT(g.createGraphFromMem(bmp.data(), bmp.size()), 0);
}

// ---- files written by ImageMagick ----

bool haveConvert() { return std::system("convert -version >/dev/null 2>&1") == 0; }

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

Bytes readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

// A PAM file (which ImageMagick reads) of 0xAARRGGBB pixels, with an alpha
// channel only where a pixel is not opaque.
std::string pam(int w, int h, const std::vector<uint32_t>& px) {
    const bool alpha = std::any_of(px.begin(), px.end(), [](uint32_t p) { return p >> 24 != 255; });
    std::ostringstream s;
    s << "P7\nWIDTH " << w << "\nHEIGHT " << h << "\nDEPTH " << (alpha ? 4 : 3)
      << "\nMAXVAL 255\nTUPLTYPE " << (alpha ? "RGB_ALPHA" : "RGB") << "\nENDHDR\n";
    for (uint32_t p : px) {
        s << (char)(p >> 16) << (char)(p >> 8) << (char)p;
        if (alpha) s << (char)(p >> 24);
    }
    return s.str();
}

struct Source {
    int w, h;
    std::vector<uint32_t> px;
};

// Two flat 8 x 8 blocks (so that JPEG keeps them), and, where the format is
// lossless, the transparent key colour in one corner.
Source blocks(bool withKey) {
    Source s{16, 8, std::vector<uint32_t>(16 * 8)};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) s.px[y * 16 + x] = x < 8 ? 0xFF2060C0u : 0xFFF08010u;
    if (withKey) s.px[7 * 16 + 15] = 0xFFFE00FEu;
    return s;
}
const Source kTranslucent{4, 1, {0xFFFF0000u, 0x8000FF00u, 0x00000000u, 0xFF0000FFu}};
const Source kCutOut{4, 1, {0xFFFF0000u, 0x00000000u, 0xFF0000FFu, 0xFF00FF00u}};
const Source kGreys{4, 1, {0xFF000000u, 0xFF555555u, 0xFFAAAAAAu, 0xFFFFFFFFu}};
const Source kGreyAlpha{4, 1, {0xFF000000u, 0x80C8C8C8u, 0x00646464u, 0xFFFFFFFFu}};

struct Made {
    const char* what;
    const Source* source;
    const char* options;  // convert's options and output format
    bool alpha;           // the file carries transparency
    int tolerance;
};

TEST(ImageFiles, FilesFromImageMagickDecodeAsDrawnAndCutOnesAreRefused) {
    if (!haveConvert()) GTEST_SKIP() << "ImageMagick's convert is missing (scripts/setup.sh installs it)";
    const Source opaque = blocks(true), photo = blocks(false);
    const Made made[] = {
        {"PNG, RGB", &opaque, "png24:", false, 0},
        {"PNG, RGBA", &kTranslucent, "png32:", true, 1},
        {"PNG, palette", &opaque, "png8:", false, 0},
        {"PNG, palette with a transparent entry", &kCutOut, "png8:", true, 0},
        {"PNG, 16-bit RGB", &opaque, "png48:", false, 0},
        {"PNG, 16-bit RGBA", &kTranslucent, "png64:", true, 1},
        {"PNG, interlaced", &opaque, "-interlace PNG png24:", false, 0},
        {"PNG, 2-bit grey", &kGreys, "-colorspace Gray -define png:bit-depth=2 -define png:color-type=0 png:", false, 0},
        {"PNG, 16-bit grey", &kGreys, "-colorspace Gray -depth 16 -define png:bit-depth=16 -define png:color-type=0 png:", false, 0},
        {"PNG, grey with alpha", &kGreyAlpha, "-colorspace Gray -define png:color-type=4 png:", true, 1},
        {"BMP, 24-bit", &opaque, "-type TrueColor bmp3:", false, 0},
        {"BMP, 8-bit palette", &opaque, "-type Palette bmp3:", false, 0},
        {"BMP, run-length palette", &opaque, "-type Palette -compress RLE bmp3:", false, 0},
        {"BMP, 32-bit with alpha", &kTranslucent, "-type TrueColorAlpha bmp:", true, 1},
        {"JPEG", &photo, "-quality 100 -sampling-factor 1x1 jpg:", false, 4},
        {"JPEG, progressive", &photo, "-quality 100 -sampling-factor 1x1 -interlace JPEG jpg:", false, 4},
    };
    testsupport::TempDir dir;
    kit::Graphics g;
    for (const Made& m : made) {
        SCOPED_TRACE(m.what);
        const Source& s = *m.source;
        dir.write("in.pam", pam(s.w, s.h, s.px));
        const std::string out = dir.str() + "/out";
        const std::string cmd = "convert " + quoted(dir.str() + "/in.pam") + " " + m.options + quoted(out) + " 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const Bytes file = readBytes(out);
        const Decoded d = decode(g, file);
        ASSERT_GT(d.handle, 0);
        int w = 0, h = 0;
        g.getGraphSize(d.handle, &w, &h);
        ASSERT_EQ(w, s.w);
        ASSERT_EQ(h, s.h);
        for (int i = 0; i < s.w * s.h; ++i) {
            uint32_t want = s.px[i];
            if (!m.alpha) want = (want & 0xFFFFFF) == 0xFE00FE ? 0 : want;  // the key colour of opaque images
            const uint32_t got = g.graphPixel(d.handle, i % s.w, i / s.w);
            const int tolerance = (want >> 24) == 0 ? 0 : m.tolerance;
            for (int shift : {24, 16, 8, 0}) {
                if ((want >> 24) == 0 && shift != 24) continue;  // fully transparent: any colour
                EXPECT_NEAR((int)(got >> shift & 255), (int)(want >> shift & 255), tolerance)
                    << "pixel " << i << " got " << std::hex << got << " want " << want;
            }
        }
        g.deleteGraph(d.handle);
        // The same file cut short: refused, at once.
        for (size_t size : {file.size() * 6 / 10, file.size() - 1}) {
            const Decoded c = decode(g, cut(file, size));
            EXPECT_EQ(c.handle, -1) << size << " of " << file.size() << " bytes";
            EXPECT_LT(c.ms, kPromptMs);
        }
    }
}

} // namespace
