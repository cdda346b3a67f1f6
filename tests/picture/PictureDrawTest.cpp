// Drawn pictures, pixel by pixel where the picture is the point: the five
// blend types on a known pair of colours, the tint's two passes, a turned
// picture, a window from a skin, a text picture, and the layers.
#include "PictureHarness.h"

#include "../text/WindowHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace picturetest;

namespace {

constexpr uint32_t kBackground = 0xFF6496C8u;  // (100, 150, 200)
constexpr uint32_t kSource = 0xFFC86432u;      // (200, 100, 50)

struct Rgb3 {
    int r, g, b;
};

Rgb3 rgbOf(uint32_t p) { return {(int)(p >> 16) & 255, (int)(p >> 8) & 255, (int)p & 255}; }

void expectNear(uint32_t got, Rgb3 want) {
    const Rgb3 g = rgbOf(got);
    EXPECT_NEAR(g.r, want.r, 1);
    EXPECT_NEAR(g.g, want.g, 1);
    EXPECT_NEAR(g.b, want.b, 1);
}

struct DrawHarness : PictureHarness {
    void background() {
        kit::Graphics& g = kit->graphics();
        g.clearDrawScreen();
        g.drawBox(0, 0, 640, 480, kit::Rgb{100, 150, 200}, true);
    }
    uint32_t pixel(int x, int y) const { return kit->graphics().pixel(x, y); }
    void draw(picture::PictureLayer layer = picture::PictureLayer::BelowWindows) { pictures.draw(layer); }
};

struct BlendCase {
    int blend;
    Rgb3 want;
};

class PictureBlend : public ::testing::TestWithParam<BlendCase> {};

// (200, 100, 50) at opacity 128 over (100, 150, 200).
TEST_P(PictureBlend, ComposesTheKnownPair) {
    DrawHarness h;
    h.solid("Picture/a.png", 8, 8, kSource);
    h.command({flags(0, 0, GetParam().blend), 1, 0, 1, 1, 1, 128, 10, 10, 100, 0}, "Picture\\a.png");
    h.background();
    h.draw();
    expectNear(h.pixel(12, 12), GetParam().want);
    expectNear(h.pixel(20, 12), rgbOf(kBackground));
    EXPECT_EQ(h.kit->graphics().blendMode(), kit::BlendMode::None);
}

INSTANTIATE_TEST_SUITE_P(Types, PictureBlend,
                         ::testing::Values(BlendCase{0, {150, 125, 125}},   // alpha
                                           BlendCase{1, {200, 200, 225}},   // add
                                           BlendCase{2, {0, 100, 175}},     // subtract
                                           BlendCase{3, {89, 104, 119}},    // multiply with alpha
                                           BlendCase{4, {77, 152, 202}}));  // inverted colour

TEST(PictureDraw, TheTintDarkensInTheFirstPassAndBrightensInTheSecond) {
    DrawHarness h;
    h.solid("Picture/a.png", 8, 8, 0xFF646464u);  // (100, 100, 100)
    // (200, 100, 0): red +255 (drawn again additively), blue -255.
    h.command({flags(0), 1, 0, 1, 1, 1, 255, 10, 10, 100, 0, 0, 200 * 65536 + 100 * 256 + 0}, "Picture\\a.png");
    h.background();
    h.draw();
    expectNear(h.pixel(12, 12), {200, 100, 0});
    // Inside the map view the screen tone's brightness does not darken the picture
    // (a lamp on a night map), and it is in force again afterwards.
    h.kit->graphics().setDrawBright(255, 128, 255);
    h.background();
    h.draw();
    expectNear(h.pixel(12, 12), {200, 100, 0});
    EXPECT_EQ(h.kit->graphics().drawBright(), (kit::Rgb{255, 128, 255}));
}

TEST(PictureDraw, AnOddAngleTurnsTheCellAboutItsCentre) {
    DrawHarness h;
    // Left half green, right half red, 40 x 20.
    std::vector<uint32_t> px(40 * 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) px[(size_t)y * 40 + x] = x < 20 ? 0xFF00FF00u : 0xFFFF0000u;
    h.image("Picture/t.png", 40, 20, px);
    // Centred at (100, 100), turned a quarter clockwise: the left half goes to the top.
    h.command({flags(0, 0, 0, 1), 1, 0, 1, 1, 1, 255, 100, 100, 100, 900}, "Picture\\t.png");
    h.background();
    h.draw();
    EXPECT_EQ(h.pixel(100, 85), 0xFF00FF00u);
    EXPECT_EQ(h.pixel(100, 115), 0xFFFF0000u);
    EXPECT_EQ(h.pixel(85, 100), 0xFF6496C8u);  // turned, it is 20 wide
    EXPECT_EQ(h.pixel(95, 95), 0xFF00FF00u);
    // A whole turn draws it upright (stretched).
    h.command({flags(1), 1, 0, 0, 0, 1, 255, 100, 100, 100, 3600});
    h.background();
    h.draw();
    EXPECT_EQ(h.pixel(85, 100), 0xFF00FF00u);
    EXPECT_EQ(h.pixel(115, 100), 0xFFFF0000u);
}

TEST(PictureDraw, AWindowStretchesItsSkinOverItsOwnSize) {
    DrawHarness h;
    // A 3 x 3 skin of 4-pixel pieces: corners red, edges green, centre blue.
    std::vector<uint32_t> px(12 * 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool edgeX = x < 4 || x >= 8, edgeY = y < 4 || y >= 8;
            px[(size_t)y * 12 + x] = edgeX && edgeY ? 0xFFFF0000u : (edgeX || edgeY) ? 0xFF00FF00u : 0xFF0000FFu;
        }
    h.image("SystemFile/skin.png", 12, 12, px);
    h.command({flags(0, 3), 1, 0, 100, 50, 1, 255, 20, 30, 100, 0}, "SystemFile\\skin.png");
    EXPECT_EQ(h.pictures.field(1, 2), 100);
    h.background();
    h.draw();
    EXPECT_EQ(h.pixel(21, 31), 0xFFFF0000u);
    EXPECT_EQ(h.pixel(118, 78), 0xFFFF0000u);
    EXPECT_EQ(h.pixel(60, 31), 0xFF00FF00u);
    EXPECT_EQ(h.pixel(60, 55), 0xFF0000FFu);
    EXPECT_EQ(h.pixel(121, 55), 0xFF6496C8u);
}

TEST(PictureDraw, MapRelativePicturesScrollAndWrapAroundALoopingMap) {
    DrawHarness h;
    h.solid("Picture/a.png", 10, 10, 0xFFFF0000u);
    h.show(1, "Picture\\a.png", 600, 100, 0, kMapRelative);
    h.world.camX = 590;
    h.background();
    h.draw();
    EXPECT_EQ(h.pixel(12, 102), 0xFFFF0000u);
    // On a map 800 pixels wide that loops, the camera past the seam still sees it.
    h.world.loopW = 800;
    h.world.camX = 1390;
    h.background();
    h.draw();
    EXPECT_EQ(h.pixel(12, 102), 0xFFFF0000u);
}

TEST(PictureDraw, LayersDrawOnlyTheirNumbers) {
    DrawHarness h;
    h.solid("Picture/a.png", 10, 10, 0xFFFF0000u);
    const int32_t numbers[4] = {-100000, -99999, 0, 100000};
    for (int i = 0; i < 4; ++i) h.show(numbers[i], "Picture\\a.png", 20 * i, 0);
    const picture::PictureLayer layers[4] = {picture::PictureLayer::BelowMap, picture::PictureLayer::AboveLowerTiles,
                                             picture::PictureLayer::BelowWindows, picture::PictureLayer::AboveWindows};
    for (int l = 0; l < 4; ++l) {
        h.background();
        h.draw(layers[l]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(h.pixel(20 * i + 5, 5) == 0xFFFF0000u, i == l) << l << " " << i;
    }
}

TEST(PictureDraw, ATextPictureIsTheTextLaidOutAtItsPlaceAndZoom) {
    texttest::WindowHarness text;
    text.startPlayCycle();
    struct TextWorld final : picture::PictureWorld {
        explicit TextWorld(text::MessageSystem& m) : messages(m) {}
        std::optional<text::TextEnv> textEnv() override { return messages.textEnv(); }
        text::MessageSystem& messages;
    } world(text.messages);
    picture::Pictures pictures(*text.kit, text.session, text.errors);
    pictures.setWorld(world);
    LiteralValues values;
    data::EventCommand c;
    c.ints = {150, flags(0, 2), 1, 0, 1, 1, 1, 255, 40, 60, 200, 0};
    c.strings = {"AB"};
    pictures.run(picture::decodePictureCommand(c, values));
    const picture::Picture& p = *pictures.find(1);
    // Measured once: its size is the text's, doubled by the zoom.
    text::TextBlock measured;
    measured.source = "expanded:AB";
    measured.reset();
    measured.progress = text::TextBlock::kShowAll;
    text::TextEnv env = text.messages.textEnv();
    text::layoutText(measured, text::LayoutMode::Measure, env);
    EXPECT_EQ(p.cellW, measured.widestLine);
    EXPECT_GT(p.cellH, 0);
    EXPECT_EQ(pictures.field(1, 2), 2 * measured.widestLine);

    kit::Graphics& g = text.kit->graphics();
    g.clearDrawScreen();
    pictures.draw(picture::PictureLayer::BelowWindows);
    std::vector<uint32_t> got(g.backBuffer(), g.backBuffer() + 640 * 480);
    g.clearDrawScreen();
    measured.originX = 40;
    measured.originY = 60;
    text::layoutText(measured, text::LayoutMode::Draw, env, 2.0, 2.0);
    std::vector<uint32_t> want(g.backBuffer(), g.backBuffer() + 640 * 480);
    EXPECT_TRUE(got == want);
    int lit = 0;
    for (uint32_t px : got) lit += (px & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 50);
}

} // namespace
