// Tone, flash, transitions and the still screen: their arithmetic frame by
// frame and what they draw.
#include "core/Session.h"
#include "picture/ScreenEffects.h"
#include "support/HeadlessKit.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

namespace {

struct Screen : testsupport::HeadlessKit {
    core::Session session{[] { return 0u; }};
    std::array<int16_t, 11> tone{0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1};
    std::array<int16_t, 5> flash{0, 0, 0, -1, -1};
    int32_t rule = -1, length = 20;
    uint8_t stopsHero = 0;
    picture::ScreenEffects effects{*kit, session, {tone, flash, rule, length, stopsHero}};

    explicit Screen(int frameStep = 1) {
        session.frameStep = frameStep;
        effects.startPlayCycle();
    }
    kit::Graphics& g() { return kit->graphics(); }
    void fill(kit::Rgb c) { g().drawBox(0, 0, 640, 480, c, true); }
    uint32_t pixel(int x, int y) { return g().pixel(x, y); }
    // R, G, B packed as the tone command takes them (100 neutral).
    static int32_t colour(int r, int gr, int b) { return r | gr << 8 | b << 16; }
};

TEST(ScreenTone, AChangeOfLengthZeroShowsOnTheNextFrame) {
    Screen s;
    s.effects.toneOrFlash(Screen::colour(0, 100, 200), 0);
    EXPECT_EQ(s.tone[9], 1);
    s.effects.updateToneAndFlash();  // the frame of the command still shows the old tone
    EXPECT_EQ(s.tone[0], 0);
    s.effects.updateToneAndFlash();
    EXPECT_EQ((std::array<int16_t, 3>{s.tone[0], s.tone[1], s.tone[2]}), (std::array<int16_t, 3>{-255, 0, 255}));
    EXPECT_EQ(s.tone[9], -1);
}

TEST(ScreenTone, MovesLinearlyAtFrameStepTwo) {
    Screen s(2);
    s.effects.toneOrFlash(Screen::colour(50, 100, 100), 10);  // red to -127 over 11 units
    std::vector<int> reds, remaining;
    for (int i = 0; i < 8; ++i) {
        s.effects.updateToneAndFlash();
        reds.push_back(s.tone[0]);
        remaining.push_back(s.tone[9]);
    }
    EXPECT_EQ(reds, (std::vector<int>{0, -24, -47, -70, -93, -116, -127, -127}));
    EXPECT_EQ(remaining, (std::vector<int>{9, 7, 5, 3, 1, 0, -1, -1}));
    // A damaged length of -1 (a total of 0) goes straight to the target.
    s.effects.toneOrFlash(Screen::colour(100, 100, 100), -1);
    s.effects.updateToneAndFlash();
    EXPECT_EQ(s.tone[0], 0);
}

TEST(ScreenTone, DarkensTheMapViewAndAddsItsBrightPart) {
    Screen s;
    s.tone = {-100, 0, 50, 0, 0, 0, 0, 0, 0, -1, -1};
    s.effects.applyToneBrightness();
    s.fill(kit::Rgb{200, 200, 200});  // the map view
    s.effects.drawPositiveTone();
    s.g().setDrawBright(255, 255, 255);
    EXPECT_EQ(s.pixel(5, 5), 0xFF000000u | 122u << 16 | 200u << 8 | 250u);
    // Black everywhere in the map view: pictures drawn later are not toned.
    s.tone = {-255, -255, -255, 0, 0, 0, 0, 0, 0, -1, -1};
    s.effects.applyToneBrightness();
    s.fill(kit::Rgb{200, 200, 200});
    EXPECT_EQ(s.pixel(5, 5), 0xFF000000u);
}

TEST(ScreenFlash, FadesOutOverItsLengthAndNeverDrawsWithoutATotal) {
    Screen s;
    s.effects.toneOrFlash(Screen::colour(200, 200, 0) | 1 << 24, 3);  // white-yellow, 4 units
    EXPECT_EQ(s.flash[0], 255);
    EXPECT_EQ(s.flash[2], -255);
    s.effects.updateToneAndFlash();
    EXPECT_EQ(s.flash[3], 3);
    s.fill(kit::Rgb{0, 0, 0});
    s.effects.drawFlash();
    // A channel below neutral counts as 0.
    EXPECT_EQ(s.pixel(1, 1), 0xFF000000u | 191u << 16 | 191u << 8);
    for (int i = 0; i < 3; ++i) s.effects.updateToneAndFlash();
    s.fill(kit::Rgb{0, 0, 0});
    s.effects.drawFlash();
    EXPECT_EQ(s.pixel(1, 1), 0xFF000000u);
    s.flash = {255, 255, 255, 5, 0};  // a damaged save
    s.effects.drawFlash();
    EXPECT_EQ(s.pixel(1, 1), 0xFF000000u);
}

TEST(ScreenTransition, PreparesWhenNothingHoldsItBackAndFadesTheFrozenScreen) {
    Screen s;
    s.fill(kit::Rgb{200, 0, 0});  // the last drawn frame
    EXPECT_FALSE(s.effects.prepareTransition(true));
    EXPECT_FALSE(s.session.drawSuspended);
    EXPECT_TRUE(s.effects.prepareTransition(false));
    EXPECT_TRUE(s.session.drawSuspended);
    s.effects.setTransition(-1, "", 10 | 1 << 16);
    EXPECT_TRUE(s.effects.runTransition(false));
    EXPECT_FALSE(s.session.drawSuspended);
    EXPECT_TRUE(s.effects.transitionStopsHero());
    EXPECT_FALSE(s.effects.runTransition(false));  // one at a time
    for (int i = 0; i < 5; ++i) s.effects.updateTransition();
    s.fill(kit::Rgb{0, 0, 200});  // the new screen
    s.effects.drawTransition();
    const uint32_t half = s.pixel(320, 240);  // half way: (100, 0, 100)
    EXPECT_NEAR((int)(half >> 16 & 255), 100, 1);
    EXPECT_EQ(half >> 8 & 255, 0u);
    EXPECT_NEAR((int)(half & 255), 100, 1);
    for (int i = 0; i < 6; ++i) s.effects.updateTransition();
    s.effects.drawTransition();
    EXPECT_FALSE(s.effects.transitionActive());
    EXPECT_FALSE(s.effects.transitionStopsHero());
    EXPECT_EQ(s.stopsHero, 1);  // the setting stays for the next one
    // Run without a preparation freezes the screen first.
    EXPECT_TRUE(s.effects.runTransition(false));
    EXPECT_TRUE(s.effects.transitionActive());
}

TEST(ScreenTransition, ARuleImageRevealsTheNewScreenWhereItIsDarkFirst) {
    Screen s;
    // A rule that darkens from right to left: brightness x * 255 / 639.
    std::vector<uint32_t> px(640 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t b = (uint32_t)(x * 255 / 639);
            px[(size_t)y * 640 + x] = 0xFF000000u | b << 16 | b << 8 | b;
        }
    s.write("Data/Rule/wipe.png", testsupport::encodePng(640, 2, px));
    s.effects.setTransition(0, "Rule\\wipe.png", 20);
    ASSERT_TRUE(s.effects.hasRuleImage());
    s.fill(kit::Rgb{200, 0, 0});
    ASSERT_TRUE(s.effects.runTransition(false));
    for (int i = 0; i < 10; ++i) s.effects.updateTransition();  // border 128 of 255
    s.fill(kit::Rgb{0, 0, 200});
    s.effects.drawTransition();
    EXPECT_EQ(s.pixel(10, 100), 0xFF0000C8u);   // dark rule: the new screen
    EXPECT_EQ(s.pixel(630, 100), 0xFFC80000u);  // bright rule: still the old one
    const uint32_t edge = s.pixel(321, 100);    // brightness 128: inside the soft edge
    EXPECT_NE(edge, 0xFF0000C8u);
    EXPECT_NE(edge, 0xFFC80000u);
    // A rule image that cannot be read leaves a plain fade.
    s.effects.setTransition(3, "Rule\\none.png", 20);
    EXPECT_FALSE(s.effects.hasRuleImage());
    EXPECT_TRUE(s.boxes().empty());
}

TEST(StillScreen, ShowsTheCapturedFrameUntilTheLiveMapReturns) {
    Screen s;
    s.fill(kit::Rgb{10, 20, 30});
    s.effects.showStillScreen();
    EXPECT_FALSE(s.session.mapShown);
    s.fill(kit::Rgb{0, 0, 0});
    s.g().setDrawBright(255, 0, 255);  // toned like the map view
    s.effects.drawStillImage();
    s.g().setDrawBright(255, 255, 255);
    EXPECT_EQ(s.pixel(600, 400), 0xFF0A001Eu);
    s.effects.showLiveMap();
    EXPECT_TRUE(s.session.mapShown);
}

} // namespace
