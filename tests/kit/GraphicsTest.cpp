/*
 * Tests kit::Graphics, a 640 x 480 software back buffer of 0xAARRGGBB pixels that starts black.
 * Graphics are made from pixel arrays or encoded images and come back as increasing handles. Blend
 * mode and draw brightness are state set beforehand, and every later draw uses them, boxes
 * included. The checks read single pixels back and compare them with values worked out by hand, or
 * compare two buffers byte for byte.
 */
#include "kit/Graphics.h"

#include "support/ImageFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

using kit::BlendMode;
using kit::Graphics;
using kit::Rgb;

namespace {

struct Channels {
    int r, g, b;
};

// Splits a screen pixel into its channels and drops alpha.
Channels at(const Graphics& g, int x, int y) {
    uint32_t p = g.pixel(x, y);
    return {(int)(p >> 16 & 255), (int)(p >> 8 & 255), (int)(p & 255)};
}

// The default tolerance of 1 allows for rounding in the /255 steps of blending.
void expectNear(Channels got, Channels want, int tolerance = 1) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

// Builds a uniform w x h graphic of one ARGB colour and returns its handle.
int solid(Graphics& g, int w, int h, uint32_t argb) {
    std::vector<uint32_t> px((size_t)w * h, argb);
    return g.createGraphFromPixels(w, h, px.data());
}

struct BlendCase {
    BlendMode mode;
    int param;
    Channels want;
};

class BlendModeTest : public ::testing::TestWithParam<BlendCase> {};

// Destination (100, 150, 200), source (80, 60, 40), both opaque.
TEST_P(BlendModeTest, ComposesKnownPair) {
    Graphics g;
    int src = solid(g, 4, 4, 0xFF503C28);
    g.drawBox(0, 0, 640, 480, Rgb{100, 150, 200}, true);
    g.setBlend(GetParam().mode, GetParam().param);
    g.drawGraph(10, 10, src, true);
    expectNear(at(g, 11, 11), GetParam().want);
    // Outside the graphic nothing changed.
    expectNear(at(g, 9, 9), {100, 150, 200}, 0);
    // A box takes the same path as a graphic.
    g.drawBox(20, 20, 24, 24, Rgb{80, 60, 40}, true);
    expectNear(at(g, 21, 21), GetParam().want);
}

// Worked values over the destination (100,150,200) with the source (80,60,40). Alpha 128 gives
// roughly the midpoint, 90,105,120. Add 128 adds about half of the source, 140,180,220. Subtract
// 255 gives 20,90,160. Multiply gives dest*src/255: 100*80/255 = 31, 150*60/255 = 35, 200*40/255 =
// 31. The Invert row equals 255 minus each source channel.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendModeTest,
    ::testing::Values(BlendCase{BlendMode::None, 128, {80, 60, 40}},
                      BlendCase{BlendMode::Alpha, 128, {90, 105, 120}},
                      BlendCase{BlendMode::Alpha, 255, {80, 60, 40}},
                      BlendCase{BlendMode::Add, 128, {140, 180, 220}},
                      BlendCase{BlendMode::Add, 255, {180, 210, 240}},
                      BlendCase{BlendMode::Subtract, 128, {60, 120, 180}},
                      BlendCase{BlendMode::Subtract, 255, {20, 90, 160}},
                      BlendCase{BlendMode::Multiply, 255, {31, 35, 31}},
                      BlendCase{BlendMode::Invert, 255, {175, 195, 215}},
                      BlendCase{BlendMode::MultiplyAlpha, 255, {31, 35, 31}}));

// 200 + 100 = 300 is clamped to 255. The second draw at (4,4) still lands on the original 100, and
// 100 - 200 floors at 0.
TEST(Graphics, AddClampsAndSubtractFloorsAtTheChannelLimits) {
    Graphics g;
    int src = solid(g, 2, 2, 0xFFC8C8C8);
    g.drawBox(0, 0, 640, 480, Rgb{100, 100, 100}, true);
    g.setBlend(BlendMode::Add, 255);
    g.drawGraph(0, 0, src, true);
    expectNear(at(g, 0, 0), {255, 255, 255}, 0);
    g.setBlend(BlendMode::Subtract, 255);
    g.drawGraph(4, 4, src, true);
    expectNear(at(g, 4, 4), {0, 0, 0}, 0);
}

// Brightness scales each channel by level/255. White becomes 128,255,0, and the 200 grey box
// becomes 200*128/255 = 100, 200, 0. Blended at half alpha over black, white gives 64,128,0.
TEST(Graphics, BrightnessMultipliesEverythingDrawn) {
    Graphics g;
    int white = solid(g, 2, 2, 0xFFFFFFFF);
    g.setDrawBright(128, 255, 0);
    g.drawGraph(0, 0, white, true);
    expectNear(at(g, 0, 0), {128, 255, 0});
    g.drawBox(10, 10, 12, 12, Rgb{200, 200, 200}, true);
    expectNear(at(g, 10, 10), {100, 200, 0});
    // With alpha blending the darkened source is blended.
    g.setBlend(BlendMode::Alpha, 128);
    g.drawGraph(20, 20, white, true);
    expectNear(at(g, 20, 20), {64, 128, 0});
}

// Unscaled drawing at a draw brightness blends straight from the graphic; a
// graphic put through the general transformed path (turned by 0) must give the
// very same bytes, for every blend the direct path takes, with and without
// transparency, and for widths that end the vector loops at every point.
TEST(Graphics, DirectBrightBlendsMatchTheGeneralPathByteForByte) {
    // A fixed-seed linear congruential generator keeps every run identical; seed >> 8 leaves 24
    // bits, enough for one colour.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    std::vector<uint32_t> back((size_t)Graphics::kScreenWidth * Graphics::kScreenHeight);
    for (auto& p : back) p = 0xFF000000u | next();
    // These widths end a row at every remainder of groups of 4 and 8 pixels.
    const int widths[] = {1, 3, 4, 5, 7, 8, 9, 12, 13, 17, 31};
    const struct {
        BlendMode mode;
        int param;
    } blends[] = {{BlendMode::None, 255}, {BlendMode::Alpha, 255}, {BlendMode::Alpha, 128},
                  {BlendMode::Alpha, 1},  {BlendMode::Add, 255},   {BlendMode::Add, 77}};
    for (int w : widths) {
        std::vector<uint32_t> px((size_t)w * 3);
        for (size_t i = 0; i < px.size(); ++i) {
            // The alpha pattern cycles through fully transparent, opaque, near-extremes and mid
            // values, with one random alpha, so each per-pixel case turns up in every row.
            const uint32_t alphas[] = {0, 255, 255, 1, 128, 254, next() & 255};
            px[i] = (alphas[i % 7] << 24) | (next() & 0xFFFFFF);
        }
        for (const auto& b : blends)
            for (bool trans : {true, false}) {
                SCOPED_TRACE(::testing::Message() << "width " << w << " mode " << (int)b.mode << " param " << b.param
                                                  << " trans " << trans);
                Graphics direct, general;
                // Both buffers start from the same random opaque screen with the same brightness
                // and blend, so only the drawing path differs.
                for (Graphics* g : {&direct, &general}) {
                    const int bg = g->createGraphFromPixels(Graphics::kScreenWidth, Graphics::kScreenHeight, back.data());
                    g->drawGraph(0, 0, bg, false);
                    g->setDrawBright(200, 17, 255);
                    g->setBlend(b.mode, b.param);
                }
                const int a = direct.createGraphFromPixels(w, 3, px.data());
                const int c = general.createGraphFromPixels(w, 3, px.data());
                direct.drawGraph(5, 7, a, trans);
                // Drawn at x -2, the first two columns of source rows 1 and 2 fall off-screen.
                direct.drawRectGraph(-2, 20, 0, 1, w, 2, a, trans);  // clipped at the left edge
                general.drawRotaGraph2(5, 7, 0, 0, 1, 1, 0, c, trans);
                // The general path draws the same rows by deriving that sub-rectangle and turning
                // it by 0 at zoom 1.
                general.drawRotaGraph2(-2, 20, 0, 0, 1, 1, 0, general.deriveGraph(0, 1, w, 2, c), trans);
                // The whole back buffer is compared, 4 bytes per pixel.
                ASSERT_EQ(std::memcmp(direct.backBuffer(), general.backBuffer(), back.size() * 4), 0);
            }
    }
}

TEST(Graphics, ImagesWithoutAlphaTakeTheKeyColourAsTransparent) {
    Graphics g;
    std::vector<uint32_t> px = {0xFFFE00FE, 0xFF102030, 0xFF102030, 0xFFFE00FE};
    auto bmp = testsupport::encodeBmp24(2, 2, px);
    int h = g.createGraphFromMem(bmp.data(), bmp.size());
    ASSERT_GT(h, 0);
    g.drawBox(0, 0, 640, 480, Rgb{0, 0, 255}, true);
    g.drawGraph(0, 0, h, true);
    // With no alpha in the file, the key colour 0xFE00FE is skipped when transparency is on.
    expectNear(at(g, 0, 0), {0, 0, 255}, 0);   // key: not drawn
    expectNear(at(g, 1, 0), {16, 32, 48}, 0);  // drawn
    // Without the transparency flag the copy is opaque.
    g.drawGraph(10, 10, h, false);
    EXPECT_NE(at(g, 10, 10).b, 255);
}

TEST(Graphics, PngAlphaIsBlendedAndKeyColourKeptWhenAlphaPresent) {
    Graphics g;
    std::vector<uint32_t> px = {0x80FF0000, 0xFFFE00FE};
    auto png = testsupport::encodePng(2, 1, px, true);
    int h = g.createGraphFromMem(png.data(), png.size());
    ASSERT_GT(h, 0);
    g.drawBox(0, 0, 640, 480, Rgb{0, 0, 255}, true);
    g.drawGraph(0, 0, h, true);
    // Alpha 0x80 = 128 over blue: red 255*128/255 = 128, and blue 255*127/255 = 127.
    expectNear(at(g, 0, 0), {128, 0, 127});
    expectNear(at(g, 1, 0), {254, 0, 254}, 0);  // the image has alpha: the key colour is an ordinary colour
}

TEST(Graphics, UndecodableOrOversizedImagesFail) {
    Graphics g;
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(g.createGraphFromMem(junk, sizeof junk), -1);
    auto png = testsupport::encodePng(1, 1, {0xFFFFFFFF});
    // Byte 16 is the high byte of the IHDR width: 8 signature bytes, then a 4-byte length and a
    // 4-byte type.
    png[16] = 0x7F;  // width in the header: 2 billion pixels
    EXPECT_EQ(g.createGraphFromMem(png.data(), png.size()), -1);
    EXPECT_EQ(g.createGraphFromMem(nullptr, 0), -1);
}

TEST(Graphics, ExtendGraphScalesAndMirrors) {
    Graphics g;
    // 2 x 2: red green / blue white
    std::vector<uint32_t> px = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    int h = g.createGraphFromPixels(2, 2, px.data());
    // From 10 to 14 with x2 and y2 exclusive, each of the 2 x 2 source pixels becomes a 2 x 2
    // block.
    g.drawExtendGraph(10, 10, 14, 14, h, true);
    expectNear(at(g, 10, 10), {255, 0, 0}, 0);
    expectNear(at(g, 11, 11), {255, 0, 0}, 0);
    expectNear(at(g, 12, 10), {0, 255, 0}, 0);
    expectNear(at(g, 13, 13), {255, 255, 255}, 0);
    expectNear(at(g, 14, 14), {0, 0, 0}, 0);  // x2 / y2 exclusive
    // x1 greater than x2 mirrors the graphic: left red lands at x 23, green at x 20.
    g.drawExtendGraph(24, 20, 20, 24, h, true);  // mirrored left-right
    expectNear(at(g, 20, 20), {0, 255, 0}, 0);
    expectNear(at(g, 23, 20), {255, 0, 0}, 0);
}

TEST(Graphics, RotationTurnsClockwiseAboutTheCentre) {
    Graphics g;
    // 4 x 2: left half red, right half green.
    std::vector<uint32_t> px = {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00,
                                0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00};
    int h = g.createGraphFromPixels(4, 2, px.data());
    // Zoom 2 makes 8 x 4; a quarter turn clockwise about (100,100) covers x 98..101 and y 96..103,
    // with red on top.
    g.drawRotaGraph(100, 100, 2.0, std::numbers::pi / 2, h, true);
    // 8 x 4 after zoom, turned: 4 wide, 8 tall, red on top.
    expectNear(at(g, 99, 97), {255, 0, 0}, 0);
    expectNear(at(g, 100, 102), {0, 255, 0}, 0);
    expectNear(at(g, 98, 96), {255, 0, 0}, 0);
    expectNear(at(g, 101, 103), {0, 255, 0}, 0);
    expectNear(at(g, 97, 100), {0, 0, 0}, 0);
    expectNear(at(g, 102, 100), {0, 0, 0}, 0);
    expectNear(at(g, 100, 95), {0, 0, 0}, 0);
    expectNear(at(g, 100, 104), {0, 0, 0}, 0);
}

TEST_P(BlendModeTest, TurnedGraphicsBlendLikeUprightOnes) {
    Graphics g;
    int src = solid(g, 8, 8, 0xFF503C28);
    g.drawBox(0, 0, 640, 480, Rgb{100, 150, 200}, true);
    g.setBlend(GetParam().mode, GetParam().param);
    g.drawRotaGraph(100, 100, 1.0, 0.5, src, true);
    expectNear(at(g, 100, 100), GetParam().want);
    // Turned by 0.5 radians, the 8 x 8 block reaches at most about 5.7 pixels from its centre, so
    // (100,110) stays untouched.
    expectNear(at(g, 100, 110), {100, 150, 200}, 0);
}

TEST(Graphics, RotationAboutAGivenPointPlacesThatPoint) {
    Graphics g;
    int h = solid(g, 10, 10, 0xFFFFFFFF);
    // Point (0, 0) of the graphic lands on (50, 50); no rotation, zoom 1.
    g.drawRotaGraph2(50, 50, 0, 0, 1.0, 1.0, 0.0, h, true);
    expectNear(at(g, 50, 50), {255, 255, 255}, 0);
    expectNear(at(g, 59, 59), {255, 255, 255}, 0);
    expectNear(at(g, 49, 50), {0, 0, 0}, 0);
    expectNear(at(g, 60, 50), {0, 0, 0}, 0);
}

TEST(Graphics, DerivedGraphsSharePixelsAndOutliveTheirParent) {
    Graphics g;
    std::vector<uint32_t> px = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    int parent = g.createGraphFromPixels(2, 2, px.data());
    int cell = g.deriveGraph(1, 1, 1, 1, parent);
    // A derived graph gets a new, larger handle, and a rectangle reaching past the parent's 2 x 2
    // fails with -1.
    ASSERT_GT(cell, parent);
    EXPECT_EQ(g.deriveGraph(1, 1, 2, 2, parent), -1);  // outside the parent
    g.deleteGraph(parent);
    g.drawGraph(5, 5, cell, true);
    // The cell still draws the parent's white pixel after the parent is deleted.
    expectNear(at(g, 5, 5), {255, 255, 255}, 0);
    // A stale handle draws nothing, and a new graphic never reuses it.
    g.drawGraph(0, 0, parent, true);
    expectNear(at(g, 0, 0), {0, 0, 0}, 0);
    EXPECT_GT(solid(g, 1, 1, 0xFFFFFFFF), cell);
    int w = 0, hh = 0;
    // A deleted handle has no size.
    EXPECT_FALSE(g.getGraphSize(parent, &w, &hh));
}

TEST(Graphics, RectGraphDrawsTheSubRectangle) {
    Graphics g;
    std::vector<uint32_t> px = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    int h = g.createGraphFromPixels(2, 2, px.data());
    // The source rectangle starts at column 1, row 0, and is 1 wide and 2 tall: green over white.
    g.drawRectGraph(30, 30, 1, 0, 1, 2, h, true);
    expectNear(at(g, 30, 30), {0, 255, 0}, 0);
    expectNear(at(g, 30, 31), {255, 255, 255}, 0);
    expectNear(at(g, 31, 30), {0, 0, 0}, 0);
}

TEST(Graphics, CaptureCopiesTheBackBufferIntoAWorkScreen) {
    Graphics g;
    int screen = g.makeScreen(640, 480);
    g.drawBox(0, 0, 10, 10, Rgb{1, 2, 3}, true);
    // The capture copies the drawn box into the work screen, so after clearDrawScreen it can be
    // drawn back.
    g.captureDrawScreen(0, 0, 640, 480, screen);
    g.clearDrawScreen();
    g.drawGraph(0, 0, screen, false);
    expectNear(at(g, 5, 5), {1, 2, 3}, 0);
}

TEST(Graphics, LinesAndOutlinedBoxes) {
    Graphics g;
    g.drawLine(0, 0, 10, 0, Rgb{255, 255, 255});
    expectNear(at(g, 0, 0), {255, 255, 255}, 0);
    expectNear(at(g, 9, 0), {255, 255, 255}, 0);
    // The line's end point at x 10 is exclusive.
    expectNear(at(g, 10, 0), {0, 0, 0}, 0);
    g.drawBox(20, 20, 30, 30, Rgb{255, 0, 0}, false);
    expectNear(at(g, 20, 25), {255, 0, 0}, 0);
    expectNear(at(g, 29, 25), {255, 0, 0}, 0);
    // An outline box paints only its edges (x 20 and 29, x2 exclusive) and leaves the inside
    // black.
    expectNear(at(g, 25, 25), {0, 0, 0}, 0);
}

} // namespace

namespace {

// A graphic through a rule image of brightness 0, 100, 130 and 200.
TEST(Graphics, RuleBlendDissolvesFromTheDarkestRulePixelsOnwards) {
    kit::Graphics g;
    const std::vector<uint32_t> red(4, 0xFFFF0000u);
    std::vector<uint32_t> rule(4);
    const uint32_t levels[4] = {0, 100, 130, 200};
    for (size_t x = 0; x < 4; ++x) rule[x] = 0xFF000000u | levels[x] << 16 | levels[x] << 8 | levels[x];
    const int picture = g.createGraphFromPixels(4, 1, red.data()), ruleImage = g.createGraphFromPixels(4, 1, rule.data());
    // Clears the 4 x 1 row to black, draws through the rule, and returns each pixel's red channel.
    auto row = [&](int border) {
        g.drawBox(0, 0, 4, 1, kit::Rgb{0, 0, 0}, true);
        g.setBlend(kit::BlendMode::Alpha, 255);
        g.drawRuleBlend(0, 0, picture, ruleImage, border, 64);
        std::vector<int> reds;
        for (int x = 0; x < 4; ++x) reds.push_back((int)(g.pixel(x, 0) >> 16 & 255));
        return reds;
    };
    EXPECT_EQ(row(0), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(row(255), (std::vector<int>{0, 0, 0, 0}));
    // Border 128: the edge lies at brightness 96 .. 160.
    EXPECT_EQ(row(128), (std::vector<int>{0, 15, 135, 255}));
}

} // namespace
