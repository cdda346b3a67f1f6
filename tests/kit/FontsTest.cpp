/*
 * Tests kit::Fonts drawing text into the kit::Graphics it is built on. Each test makes a fresh
 * Graphics and Fonts, gets a font handle from createFont, then checks either measured widths or
 * the pixels that drawing leaves in the 640 x 480 screen. pixelsOf turns a colour into a bounding
 * box and a pixel count, so the checks are about where ink landed rather than exact glyph shapes.
 */
#include "kit/Fonts.h"

#include <gtest/gtest.h>

using kit::FontStyle;
using kit::Fonts;
using kit::Graphics;
using kit::Rgb;

namespace {

// The bounds start inverted so the first matching pixel sets all four; with count 0, x2 stays
// below x1.
struct Box {
    int x1 = 9999, y1 = 9999, x2 = -1, y2 = -1, count = 0;
};

// Scans the full 640 x 480 screen, ignoring alpha and matching RGB exactly; the box is inclusive
// on both ends.
Box pixelsOf(const Graphics& g, uint32_t rgb) {
    Box b;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if ((g.pixel(x, y) & 0xFFFFFF) == rgb) {
                b.x1 = std::min(b.x1, x);
                b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x);
                b.y2 = std::max(b.y2, y);
                ++b.count;
            }
    return b;
}

// Handles are positive and increase with each createFont, so the unknown face's handle is above
// the empty name's.
TEST(Fonts, UnknownAndEmptyFaceNamesFallBackToAJapaneseFace) {
    Graphics g;
    Fonts f(g);
    int plain = f.createFont("", 16, 6, FontStyle::Antialias);
    int unknown = f.createFont("NoSuchFaceAnywhere", 16, 6, FontStyle::Antialias);
    ASSERT_GT(plain, 0);
    ASSERT_GT(unknown, plain);
    EXPECT_FALSE(f.familyOf(plain).empty());
    EXPECT_EQ(f.familyOf(plain), f.familyOf(unknown));
    // The stock Windows Gothic name (CP932 "ＭＳ ゴシック") finds the stand-in Gothic face.
    int gothic = f.createFont("\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 16, 6, FontStyle::Plain);
    ASSERT_GT(gothic, 0);
    EXPECT_EQ(f.familyOf(gothic), "IPAGothic");
}

TEST(Fonts, WidthsAreTheSumOfAdvances) {
    Graphics g;
    Fonts f(g);
    int h = f.createFont("", 16, 6, FontStyle::Antialias);
    int a = f.stringWidth("A", h);
    EXPECT_GT(a, 0);
    EXPECT_EQ(f.stringWidth("AAAA", h), 4 * a);
    // "あ" in CP932 is a full-width letter: as wide as the font size in a Gothic face.
    EXPECT_EQ(f.stringWidth("\x82\xa0", h), 16);
    EXPECT_EQ(f.stringWidth("", h), 0);
    // An unknown handle measures as 0 rather than failing.
    EXPECT_EQ(f.stringWidth("A", 12345), 0);  // bad handle
}

// The checks expect the top-left of the text cell at (x, y), a cell as tall as the size (20) and
// no wider than stringWidth.
TEST(Fonts, DrawnTextHasPixelsOfItsColourInsideItsCell) {
    Graphics g;
    Fonts f(g);
    int h = f.createFont("", 20, 6, FontStyle::Plain);
    int w = f.stringWidth("\x8e\x9a", h);  // "字"
    f.drawString(100, 50, "\x8e\x9a", Rgb{255, 255, 0}, h);
    Box b = pixelsOf(g, 0xFFFF00);
    EXPECT_GT(b.count, 20);
    EXPECT_GE(b.x1, 100);
    EXPECT_LT(b.x2, 100 + w);
    EXPECT_GE(b.y1, 50);
    EXPECT_LT(b.y2, 50 + 20);
    // Plain letters have no in-between colours.
    for (int y = 50; y < 70; ++y)
        for (int x = 100; x < 100 + w; ++x) {
            uint32_t p = g.pixel(x, y) & 0xFFFFFF;
            EXPECT_TRUE(p == 0 || p == 0xFFFF00) << x << "," << y;
        }
}

TEST(Fonts, EdgeStylesDrawAnOutlineAroundTheLetters) {
    Graphics g;
    Fonts f(g);
    int h = f.createFont("", 20, 6, FontStyle::Edge);
    // A blue background keeps both the white body and the red outline distinct from what was
    // there.
    g.drawBox(0, 0, 640, 480, Rgb{0, 0, 255}, true);
    f.drawString(10, 10, "O", Rgb{255, 255, 255}, h, Rgb{255, 0, 0});
    Box body = pixelsOf(g, 0xFFFFFF), edge = pixelsOf(g, 0xFF0000);
    EXPECT_GT(body.count, 0);
    EXPECT_GT(edge.count, 0);
    EXPECT_LT(edge.x1, body.x1);
    // The outline must reach past the body on both the left and the right.
    EXPECT_GT(edge.x2, body.x2);
}

TEST(Fonts, ScaledStringsGrow) {
    Graphics g;
    Fonts f(g);
    int h = f.createFont("", 16, 6, FontStyle::Plain);
    f.drawExtendString(0, 0, 2.0, 2.0, "I", Rgb{255, 255, 255}, h);
    Box big = pixelsOf(g, 0xFFFFFF);
    g.clearDrawScreen();
    f.drawString(0, 0, "I", Rgb{255, 255, 255}, h);
    Box small = pixelsOf(g, 0xFFFFFF);
    // Height is compared as inclusive pixel rows: a letter 10 rows tall must become exactly 20 at
    // zoom 2.0.
    EXPECT_EQ(big.y2 - big.y1 + 1, 2 * (small.y2 - small.y1 + 1));
}

TEST(Fonts, DefaultFontFollowsItsSize) {
    Graphics g;
    Fonts f(g);
    f.setDefaultFontSize(16);
    int w16 = f.defaultStringWidth("\x82\xa0");
    f.setDefaultFontSize(10);
    EXPECT_EQ(f.defaultStringWidth("\x82\xa0"), 10);
    f.setDefaultFontSize(16);
    // Going back to size 16 must give the earlier width, so changing the default size leaves no
    // trace.
    EXPECT_EQ(f.defaultStringWidth("\x82\xa0"), w16);
}

} // namespace
