// Pixel-exact pictures of the two windows. The expected picture is drawn from
// the rules of the window layout with plain boxes and the kit's own string
// drawing, so the comparison checks where everything lands, not how the font
// renders.
#include "kit/Fonts.h"

#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace texttest;

namespace {

using kit::Rgb;

uint32_t argb(Rgb c) { return 0xFF000000u | (uint32_t)c.r << 16 | (uint32_t)c.g << 8 | c.b; }

// An image of 3 x 3 solid pieces of `piece` pixels, one colour each.
std::vector<uint32_t> ninePieces(int piece, const Rgb (&colours)[9]) {
    const int n = piece * 3;
    std::vector<uint32_t> px((size_t)n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) px[(size_t)y * n + x] = argb(colours[(y / piece) * 3 + x / piece]);
    return px;
}

// The same 3 x 3 rule drawn with boxes: corners `piece` pixels, the rest stretched.
void expectedNine(kit::Graphics& g, int piece, const Rgb (&colours)[9], int x1, int y1, int x2, int y2) {
    const int xs[4] = {x1, x1 + piece, x2 - piece, x2}, ys[4] = {y1, y1 + piece, y2 - piece, y2};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) g.drawBox(xs[c], ys[r], xs[c + 1], ys[r + 1], colours[r * 3 + c], true);
}

// GAME_TEST_PICTURES=folder keeps the pictures for a look.
void expectSamePicture(const kit::Graphics& got, const kit::Graphics& want, const std::string& name) {
    if (const char* dir = std::getenv("GAME_TEST_PICTURES"))
        got.saveDrawScreenPng(0, 0, 640, 480, std::string(dir) + "/" + name + ".png", 1);
    int differing = 0;
    std::string first;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (got.pixel(x, y) != want.pixel(x, y)) {
                if (differing++ == 0) {
                    char buf[96];
                    std::snprintf(buf, sizeof buf, "first at (%d,%d): %08X, expected %08X", x, y, got.pixel(x, y),
                                  want.pixel(x, y));
                    first = buf;
                }
            }
    EXPECT_EQ(differing, 0) << first;
}

const Rgb kSkin[9] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}, {40, 40, 90},
                      {0, 200, 200}, {90, 90, 90}, {150, 60, 0}, {0, 60, 150}};
const Rgb kCursor[9] = {{255, 255, 255}, {250, 250, 250}, {245, 245, 245}, {240, 240, 240}, {120, 180, 255},
                        {230, 230, 230}, {225, 225, 225}, {220, 220, 220}, {215, 215, 215}};

TEST(WindowPicture, ChoiceWindowWithSkinCursorAndText) {
    WindowHarness h;
    h.writeImage("skin.png", 24, 24, ninePieces(8, kSkin));
    h.writeImage("cursor.png", 12, 12, ninePieces(4, kCursor));
    h.values.dbStrings[{10, 1, 0}] = "skin.png";
    h.values.dbStrings[{10, 2, 0}] = "cursor.png";
    h.values.dbInts[{10, 2, 1}] = 1;
    h.startPlayCycle();
    FakeOwner o;
    o.list = {choices({"はい", "いいえ"}, 1)};
    h.frame({&o});
    for (int i = 0; i < 20 && h.messages.choiceWindow().alpha() < 255; ++i) h.frame({&o});
    ASSERT_EQ(h.messages.choiceWindow().alpha(), 255);
    const int pulse = h.messages.choiceWindow().cursorAlpha();

    kit::Graphics want;
    kit::Fonts fonts(want);
    const int font = fonts.createFont(sj("ＭＳ ゴシック"), 22, 5, kit::FontStyle::Antialias);
    const int widest = std::max(fonts.stringWidth(sj("はい"), font), fonts.stringWidth(sj("いいえ"), font));
    // Two lines of 22 pixels, 6 apart (the game's choice line spacing), 13 pixels of frame around them.
    const int width = widest + 26, height = 22 + 6 + 22 + 26;
    const int x = 320 - width / 2, y = 170 - height / 2;
    EXPECT_EQ(h.messages.choiceWindow().x(), x);
    EXPECT_EQ(h.messages.choiceWindow().width(), width);
    EXPECT_EQ(h.messages.choiceWindow().height(), height);
    want.setBlend(kit::BlendMode::Alpha, 255);
    expectedNine(want, 8, kSkin, x, y, x + width + 3, y + height + 2);
    want.setBlend(kit::BlendMode::Alpha, pulse);
    expectedNine(want, 4, kCursor, x + 6 + 12 - 5 - 3, y + 12, x + width + 3 - 12, y + 22 + 12 + 3);
    want.setBlend(kit::BlendMode::None, 255);
    fonts.drawString(x + 14, y + 14, sj("はい"), {255, 255, 255}, font);
    fonts.drawString(x + 14, y + 14 + 28, sj("いいえ"), {255, 255, 255}, font);
    expectSamePicture(h.kit->graphics(), want, "choice-window");
}

TEST(WindowPicture, MessageWithColoursIconVariableAndKeyWaitCursor) {
    WindowHarness h;
    h.values.setColour(0, 255, 255, 255);
    h.values.setColour(1, 255, 64, 64);
    h.values.ints[2000001] = 42;
    std::vector<uint32_t> icon(20 * 30, 0xFF00C800);
    h.writeImage("BasicData/icon003.png", 20, 30, icon);
    std::vector<uint32_t> wait(16 * 16, 0xFFC8C800);
    h.writeImage("wait.png", 16, 16, wait);
    h.values.dbStrings[{10, 0, 0}] = "wait.png";
    h.values.dbInts[{10, 0, 1}] = 1;
    h.messages.loadIcons();
    h.startPlayCycle();
    FakeOwner o;
    o.list = {message("\\c[1]赤\\c[0]と\\i[3]アイ\\v[1]")};
    for (int i = 0; i < 30 && !h.messages.messageWindow().showingCursor(); ++i) h.frame({&o});
    ASSERT_TRUE(h.messages.messageWindow().showingCursor());

    kit::Graphics want;
    kit::Fonts fonts(want);
    const int font = fonts.createFont(sj("ＭＳ ゴシック"), 22, 5, kit::FontStyle::Antialias);
    auto w = [&](const char* s) { return fonts.stringWidth(sj(s), font); };
    // The key-wait cursor: centred on the anchor, at 14.2 tiles.
    want.drawBox(320 - 8, 454, 320 + 8, 454 + 16, {200, 200, 0}, true);
    // The text starts half a tile in and 9.5 tiles down. Letters sit on the line's
    // bottom as far as it is known when they are drawn: the icon makes the line 30
    // high, so the letters after it are 8 pixels lower than those before.
    int px = 16;
    fonts.drawString(px, 304, sj("赤"), {255, 64, 64}, font);
    px += w("赤");
    fonts.drawString(px, 304, sj("と"), {255, 255, 255}, font);
    px += w("と");
    want.drawBox(px, 304, px + 20, 304 + 30, {0, 200, 0}, true);
    px += 20;
    fonts.drawString(px, 312, sj("アイ42"), {255, 255, 255}, font);
    expectSamePicture(h.kit->graphics(), want, "message-window");
}

} // namespace
