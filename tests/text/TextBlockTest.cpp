#include "text/TextBlock.h"

#include "kit/Fonts.h"
#include "kit/Graphics.h"
#include "text/ColourTable.h"
#include "text/FontTable.h"
#include "text/IconTable.h"
#include "text/TextExpander.h"

#include "TextFakes.h"

#include <gtest/gtest.h>

using namespace texttest;
using text::LayoutMode;
using text::TextBlock;

namespace {

struct Box {
    int x1 = 9999, y1 = 9999, x2 = -1, y2 = -1;
    bool empty() const { return x2 < 0; }
};

// Bounding box of every pixel that is not black.
Box inked(const kit::Graphics& g, int y1 = 0, int y2 = 480) {
    Box b;
    for (int y = y1; y < y2; ++y)
        for (int x = 0; x < 640; ++x)
            if (g.pixel(x, y) & 0xFFFFFF) {
                b.x1 = std::min(b.x1, x);
                b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x);
                b.y2 = std::max(b.y2, y);
            }
    return b;
}

class Layout : public testing::Test {
protected:
    Layout() : fonts(graphics), table(fonts, errors) {
        table.rebuild({"", "", "", ""}, true);
        colours.set({});
    }

    text::TextEnv env() {
        text::TextEnv e{graphics, fonts, table, colours, icons, nullptr};
        e.tileSize = tileSize;
        e.screenScale = tileSize == 16 ? 2 : 1;
        e.frameStep = frameStep;
        e.letterSpacing = letterSpacing;
        e.lineSpacing = lineSpacing;
        e.choiceLineSpacing = choiceLineSpacing;
        e.defaultFontSize = tileSize == 32 ? 22 : 12;
        e.pictures = pictures;
        return e;
    }
    // Expands escape codes the way the message command does (no values needed).
    std::string expand(const std::string& s) {
        FakeValues values;
        RecordingErrors ignored;
        return text::expandText(s, {}, text::ExpandEnv{values, ignored, false});
    }
    void measure(TextBlock& b, const std::string& escaped) {
        b.source = expand(escaped);
        auto e = env();
        text::layoutText(b, LayoutMode::Measure, e);
    }
    void draw(TextBlock& b) {
        graphics.clearDrawScreen();
        auto e = env();
        text::layoutText(b, LayoutMode::Draw, e);
    }
    // Advances the gradual display one frame and draws it.
    void frame(TextBlock& b) {
        b.advance(frameStep);
        draw(b);
    }
    int widthOf(const std::string& cp932, int size) {
        return fonts.stringWidth(cp932, table.handle(0, size * (tileSize == 16 ? 2 : 1), false));
    }

    kit::Graphics graphics;
    kit::Fonts fonts;
    RecordingErrors errors;
    text::FontTable table;
    text::ColourTable colours;
    text::IconTable icons;
    int tileSize = 32, frameStep = 1, letterSpacing = 0, lineSpacing = 0, choiceLineSpacing = 0;
    text::InlinePictures* pictures = nullptr;
};

const std::string kA = "\x82\xa0";  // "あ", a full-width letter

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

TEST_F(Layout, AlignmentOffsetsComeFromTheMeasuredWidths) {
    const int w = widthOf(kA, 20);
    ASSERT_GT(w, 0);
    for (auto [code, factor] : {std::pair{"", 0}, {"<C>", 1}, {"<R>", 2}}) {
        TextBlock b;
        b.showAllAtOnce = true;
        measure(b, "\\f[20]" + repeat(kA, 10) + "\n" + code + repeat(kA, 5));
        ASSERT_EQ(b.lineWidths.size(), 2u);
        EXPECT_EQ(b.lineWidths[0], 10 * w);
        EXPECT_EQ(b.lineWidths[1], 5 * w);
        EXPECT_EQ(b.widestLinePx, 10 * w);
        b.originX = 100;
        b.originY = 100;
        draw(b);
        // The second line starts (widest - its width) x alignment / 2 to the right.
        const Box first = inked(graphics, 100, 100 + b.lineTops[1]);
        const Box second = inked(graphics, 100 + b.lineTops[1], 480);
        ASSERT_FALSE(second.empty());
        EXPECT_EQ(second.x1 - first.x1, 5 * w * factor / 2) << code;
    }
}

TEST_F(Layout, LineSpacingScalesWithTheTileSize) {
    struct Case {
        int tileSize, spacing;
        std::string text;
        int lastTop;  // top of the last line, game pixels
    };
    for (const Case& c : std::vector<Case>{
             {32, 6, "A\nB", 28},
             {32, 6, "A\nB\nC", 56},
             // 16-pixel games: 2 x 12 + 6 x 16 / 32 x 2 = 30 screen pixels, 15 game pixels.
             {16, 6, "A\nB", 15},
             {16, 5, "A\nB", 14},  // 5 x 16 / 32 = 2 (truncated), x 2
             // An empty line still advances by the font size.
             {32, 6, "A\n\nB", 56},
             // "\space[" overrides the game's spacing for the following lines.
             {32, 6, "A\\space[-2]\nB\nC", 40},
             {32, 0, "\\f[30]A\nB", 30},
         }) {
        tileSize = c.tileSize;
        lineSpacing = c.spacing;
        TextBlock b;
        measure(b, c.text);
        ASSERT_FALSE(b.lineTops.empty());
        EXPECT_EQ(b.lineTops.back(), c.lastTop) << c.text;
    }
}

TEST_F(Layout, ChoiceListsGiveEmptyLinesNoHeight) {
    choiceLineSpacing = 8;
    TextBlock b;
    b.choiceListMode = true;
    b.showAllAtOnce = true;
    b.choiceLines = 3;
    measure(b, "A\n\nB\n");
    ASSERT_EQ(b.lineCount(), 3);
    EXPECT_EQ(b.lineTops[0], 0);
    EXPECT_EQ(b.lineHeights[1], 0);
    EXPECT_EQ(b.lineTops[2], 22 + 8);
    EXPECT_EQ(b.lineHeights[2], 22);
}

TEST_F(Layout, LetterSpacingAndNarrowing) {
    const int w = widthOf(kA, 22), a = widthOf("A", 22);
    struct Case {
        int spacing;
        std::string text;
        int width;
    };
    for (const Case& c : std::vector<Case>{
             {0, kA + "A", w + a},
             {4, kA + "A", w - 4 + a - 2},  // bytes x spacing / 2 less per character
             {-3, kA + "A", w + 3 + a + 1},  // -3 / 2 truncates toward zero
             {0, "\\-[2]" + kA + kA, 2 * (w - 2)},
             {0, "\\-[-3]" + kA, w + 3},
             {0, "\\-[-1]" + kA, w},  // written like 0
         }) {
        letterSpacing = c.spacing;
        TextBlock b;
        measure(b, c.text);
        EXPECT_EQ(b.lineWidths[0], c.width) << c.text;
    }
}

TEST_F(Layout, SixteenPixelGamesDoubleWidthsInScreenPixels) {
    tileSize = 16;
    TextBlock b;
    measure(b, kA + kA);
    const int w = widthOf(kA, 12);  // a 24-pixel letter on the screen
    EXPECT_EQ(b.lineWidthsPx[0], 2 * w);
    EXPECT_EQ(b.lineWidths[0], 2 * w / 2);
    EXPECT_EQ(b.lineHeights[0], 12);
}

TEST_F(Layout, GradualDisplayShowsSpeedOver30BytesPerFrame) {
    TextBlock b;
    b.speed = 60;  // one double-byte letter per frame
    measure(b, repeat(kA, 4));
    b.originX = 10;
    b.originY = 10;
    std::vector<int> rights;
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(b.complete());
        frame(b);
        rights.push_back(inked(graphics).x2);
    }
    EXPECT_TRUE(b.complete());
    // Each frame shows one more letter.
    const int w = widthOf(kA, 22);
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(rights[(size_t)i] - rights[(size_t)i - 1], w, 1);
}

TEST_F(Layout, HalfSpeedFramesAdvanceTwice) {
    frameStep = 2;
    TextBlock b;
    b.speed = 30;  // one byte per frame-step unit
    measure(b, "ABCD");
    frame(b);
    EXPECT_DOUBLE_EQ(b.progress, 2.0);
    frame(b);
    EXPECT_TRUE(b.complete());
}

TEST_F(Layout, SpeedCodes) {
    {
        // A slower speed at the very start shows no burst first.
        TextBlock b;
        b.speed = 120;
        measure(b, "\\sp[30]" + repeat(kA, 4));
        frame(b);
        EXPECT_DOUBLE_EQ(b.progress, 1.0);
        EXPECT_DOUBLE_EQ(b.speed, 30.0);
    }
    {
        // "\sp[0]" is the default speed of the speed code: everything at once.
        TextBlock b;
        b.speed = 30;
        measure(b, "A\\sp[0]" + repeat(kA, 20));
        frame(b);
        frame(b);
        frame(b);
        EXPECT_TRUE(b.complete());
    }
    {
        // Measuring does not give the start of the text a later code's speed.
        TextBlock b;
        b.speed = 120;
        measure(b, "ABCDEFGH\\sp[3]IJ");
        EXPECT_DOUBLE_EQ(b.speed, 120.0);
    }
}

TEST_F(Layout, KeyWaitHoldsTheRestOfTheText) {
    TextBlock b;
    b.speed = 1000000;
    measure(b, "A\\!BCD");
    b.originX = 50;
    frame(b);
    EXPECT_TRUE(b.waitingForKey);
    const Box shown = inked(graphics);
    TextBlock onlyA;
    onlyA.speed = 1000000;
    measure(onlyA, "A");
    onlyA.originX = 50;
    frame(onlyA);
    EXPECT_EQ(shown.x2, inked(graphics).x2);  // not even the single-byte letter after the code
    const double p = b.progress;
    frame(b);
    EXPECT_EQ(b.progress, p);  // no progress while waiting
    b.waitingForKey = false;    // the window releases it on a key
    frame(b);
    EXPECT_FALSE(b.waitingForKey);  // the same code does not wait twice
    EXPECT_TRUE(b.complete());
}

TEST_F(Layout, KeyWaitIsIgnoredInBlocksShownAtOnce) {
    TextBlock b;
    b.showAllAtOnce = true;
    measure(b, "A\\!B");
    draw(b);
    EXPECT_FALSE(b.waitingForKey);
    EXPECT_TRUE(b.complete());
}

TEST_F(Layout, PauseLasts16Units) {
    for (int step : {1, 2}) {
        frameStep = step;
        TextBlock b;
        b.speed = 1000000;
        measure(b, "A\\.B");
        frame(b);
        EXPECT_EQ(b.pauseCounter, 16);
        int frames = 0;
        while (!b.complete() && frames < 100) {
            frame(b);
            ++frames;
        }
        EXPECT_EQ(frames, 16 / step) << step;
    }
}

TEST_F(Layout, CloseBySelfIsSetWhenReached) {
    TextBlock b;
    b.speed = 30;
    measure(b, "AB\\^");
    frame(b);
    EXPECT_FALSE(b.closeBySelf);
    for (int i = 0; i < 3; ++i) frame(b);
    EXPECT_TRUE(b.closeBySelf);
    EXPECT_TRUE(b.complete());
}

TEST_F(Layout, CutOffControlCodesEndTheText) {
    for (const std::string& s : {std::string("A\x01"), std::string("A\x01\x0c\x20"), std::string("A\x01\x02"),
                                 std::string("\x01\x16\x0e"), std::string("\x01\x09" "AB"),
                                 std::string("\x01\x17" "file")}) {
        TextBlock b;
        b.showAllAtOnce = true;
        b.source = s;
        auto e = env();
        text::layoutText(b, LayoutMode::Measure, e);
        text::layoutText(b, LayoutMode::Draw, e);
    }
}

TEST_F(Layout, ColoursComeFromTheTableAndMissingEntriesAreWhite) {
    colours.set({{255, 255, 255}, {255, 0, 0}, {0, 0, 255}});
    struct Case {
        std::string text;
        uint32_t rgb;
    };
    for (const Case& c : std::vector<Case>{{"\\c[1]W", 0xFF0000}, {"\\c[9]W", 0x0000FF}, {"W", 0xFFFFFF}}) {
        TextBlock b;
        b.showAllAtOnce = true;
        measure(b, c.text);
        draw(b);
        bool found = false;
        for (int y = 0; y < 30 && !found; ++y)
            for (int x = 0; x < 30 && !found; ++x) found = (graphics.pixel(x, y) & 0xFFFFFF) == c.rgb;
        EXPECT_TRUE(found) << c.text;
    }
    colours.set({});
    TextBlock b;
    b.showAllAtOnce = true;
    measure(b, "\\c[3]W");
    draw(b);
    EXPECT_EQ(inked(graphics).x2 >= 0, true);
}

TEST_F(Layout, IconsOutOfRangeOrMissingAreIgnored) {
    TextBlock b;
    measure(b, "\\i[1000]\\i[5]A");
    EXPECT_EQ(b.lineWidths[0], widthOf("A", 22));
}

// Every inline picture is one graphic.
struct OnePicture final : text::InlinePictures {
    int handle = -1;
    int pictureHandle(std::string_view) override { return handle; }
};

TEST_F(Layout, ThePenAndTheLineTopStopFarBeyondTheScreen) {
    // Line feeds with the widest gap the space code takes would run past the int range.
    TextBlock down;
    measure(down, "\\space[28000]" + std::string(80000, '\n') + "A");
    ASSERT_EQ(down.lineTops.size(), 80001u);
    EXPECT_GT(down.lineTops.back(), down.lineTops[1]);
    // So would a row of very wide pictures.
    OnePicture wide;
    wide.handle = graphics.makeScreen(16384, 1);
    ASSERT_GT(wide.handle, 0);
    pictures = &wide;
    TextBlock across;
    measure(across, repeat("\\img[w]", 140000));
    EXPECT_GT(across.widestLinePx, 16384);
}

} // namespace
