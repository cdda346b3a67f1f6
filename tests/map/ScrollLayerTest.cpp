// The panorama and the fog: selection by text, the drift with the camera's share,
// and the image turned around its own edges on the screen.
#include "map/GraphicCache.h"
#include "map/MapEffects.h"
#include "map/ScrollLayer.h"
#include "support/HeadlessKit.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

namespace {

// Eight one-pixel columns of distinct colours.
uint32_t column(int x) { return 0xFF000000u | (uint32_t)(x * 30 + 10) << 16 | 0x4080u; }

struct Layer : testsupport::HeadlessKit {
    map::GraphicCache cache{*kit};
    map::ScrollLayer layer;
    map::MapEffects effects;
    int32_t number = -1, speedX = 0, speedY = 0, divisor = 0;
    std::string text;
    bool textChanged = false;

    explicit Layer(map::ScrollLayer::Kind kind = map::ScrollLayer::Kind::Panorama) : layer(kind, *kit, cache, errors) {
        std::vector<uint32_t> px;
        for (int x = 0; x < 8; ++x) px.push_back(column(x));
        write("Data/sky.png", testsupport::encodePng(8, 1, px));
        layer.bind({&number, &speedX, &speedY, &divisor, &text, &textChanged, nullptr, nullptr});
    }
    void setText(const std::string& t) {
        text = t;
        textChanged = true;
    }
    void draw() { layer.draw(1, effects); }
    // The colour at screen column x of the first row.
    uint32_t at(int x) const { return kit->graphics().pixel(x, 0) | 0xFF000000u; }
};

TEST(ScrollLayer, TheTextNamesTheImageTheDriftAndAParallaxKeptBetweenMinusOneAndOne) {
    struct Case {
        const char* text;
        int32_t number, speedX, speedY, divisor;
    } cases[] = {
        {"sky.png\n2\n-3\n5", -2, 2, -3, 1},
        {"sky.png\n4\n0\n-7", -2, 4, 0, -1},
        {"sky.png\n6", -2, 6, 9, 0},  // missing lines leave the speeds and the parallax alone
        {"", -1, 9, 9, 0},            // no file name: no layer
    };
    for (const Case& c : cases) {
        Layer l;
        l.speedY = l.speedX = 9;
        l.setText(c.text);
        l.draw();
        EXPECT_EQ(l.number, c.number) << c.text;
        EXPECT_EQ(l.speedX, c.speedX) << c.text;
        EXPECT_EQ(l.speedY, c.speedY) << c.text;
        EXPECT_EQ(l.divisor, c.divisor) << c.text;
        EXPECT_EQ(l.layer.hasImage(), c.number == -2) << c.text;
        EXPECT_FALSE(l.textChanged);
        EXPECT_TRUE(l.errors.messages.empty()) << c.text;
    }
}

TEST(ScrollLayer, AMissingImageIsReportedOnceAndLeavesTheLayerEmpty) {
    Layer l;
    l.setText("none.png\n1");
    for (int i = 0; i < 3; ++i) l.draw();
    ASSERT_EQ(l.errors.screens().size(), 1u);
    EXPECT_EQ(l.errors.screens()[0],
              (testsupport::ErrorScreenText{"遠景画像が変更されましたが、以下の画像はありません！", "none.png", ""}));
    EXPECT_FALSE(l.layer.hasImage());
    EXPECT_EQ(l.speedX, 1);
}

TEST(ScrollLayer, TheImageWrapsAroundItsEdgesAsItDriftsAndFollowsTheCamera) {
    Layer l;
    l.setText("sky.png\n24\n0\n1");  // 3 pixels a frame, with the map
    l.draw();
    // No drift yet: the image as it is.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(l.at(x), column(x)) << x;
    l.layer.drift(1, 0, 0, 0, 0);
    l.draw();
    EXPECT_EQ(l.layer.offsetX(), 24);
    EXPECT_EQ(l.at(3), column(0));  // pushed 3 to the right ...
    EXPECT_EQ(l.at(0), column(5));  // ... the right edge comes round on the left
    EXPECT_EQ(l.at(7), column(4));
    EXPECT_EQ(l.at(8), 0xFF000000u);  // one copy, no tiling
    // Two more frames: 9 pixels, one past the width.
    l.layer.drift(1, 0, 0, 0, 0);
    l.layer.drift(1, 0, 0, 0, 0);
    EXPECT_EQ(l.layer.offsetX(), 8);
    // The camera 16 pixels to the right (scroll in quarter pixels) moves the image 16 to the left.
    l.layer.drift(1, 16 * 4, 0, 0, 0);
    EXPECT_EQ(l.layer.offsetX(), 32);  // 12 pixels of drift, 16 of camera: -4, which is 4 around the width of 8
    l.draw();
    EXPECT_EQ(l.at(4), column(0));
    EXPECT_EQ(l.at(0), column(4));
}

TEST(ScrollLayer, TheFogDividesItsDriftByTheFrameStepThePanoramaMultiplies) {
    Layer fog(map::ScrollLayer::Kind::Fog), panorama;
    for (Layer* l : {&fog, &panorama}) {
        l->setText("sky.png\n6\n0\n0");
        l->draw();
        l->layer.drift(2, 0, 0, 0, 0);
    }
    EXPECT_EQ(fog.layer.offsetX(), 3);
    EXPECT_EQ(panorama.layer.offsetX(), 12);
}

} // namespace
