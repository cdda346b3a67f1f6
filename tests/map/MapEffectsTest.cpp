// The map's shake and zoom as the shake command and the effect command start them.
#include "map/MapEffects.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(MapShake, SwingsWithinItsStrengthAndEndsAtARestAfterItsTime) {
    map::MapEffects e;
    e.startShake(0, 3, 0, 30);  // vertical, strength 8, speed 1: 51 per frame, turning past 1024
    e.update(1, 32);
    EXPECT_EQ(e.vertical.position, 51);
    EXPECT_EQ(e.shakeY(), 0);
    for (int i = 0; i < 9; ++i) e.update(1, 32);
    EXPECT_EQ(e.vertical.position, 510);
    EXPECT_EQ(e.shakeY(), 7);  // 32 x 510 / 2048
    EXPECT_EQ(e.shakeX(), 0);
    int64_t highest = 0;
    int frames = 10;
    while (e.vertical.position != 0 && frames < 1000) {
        e.update(1, 32);
        highest = std::max(highest, std::abs(e.vertical.position));
        ++frames;
    }
    // Past its 31 frames it rests at its next zero crossing, not at once.
    EXPECT_GT(frames, 31);
    EXPECT_LE(highest, 1024 + 51);
    e.update(1, 32);
    EXPECT_EQ(e.vertical.position, 0);
}

TEST(MapShake, StopLetsTheRunningSwingFinishAndTheAxesAreIndependent) {
    map::MapEffects e;
    e.startShake(1, 2, 1, 1000);  // horizontal
    e.startShake(0, 2, 1, 1000);  // vertical
    for (int i = 0; i < 20; ++i) e.update(2, 16);
    EXPECT_EQ(e.shakeX(), 3);  // 20 x 25 = 500, at 16 pixels a tile
    EXPECT_EQ(e.horizontal.position, e.vertical.position);
    e.startShake(2, 0, 0, 0);
    e.update(2, 16);
    EXPECT_NE(e.horizontal.position, 0);  // still on its way back
    for (int i = 0; i < 100 && (e.horizontal.position != 0 || e.vertical.position != 0); ++i) e.update(2, 16);
    EXPECT_EQ(e.horizontal.position, 0);
    EXPECT_EQ(e.vertical.position, 0);
    // The strongest and fastest shake stays in 64-bit arithmetic.
    e.startShake(0, 15, 15, 100);
    for (int i = 0; i < 50; ++i) e.update(1, 32);
    EXPECT_LE(std::abs(e.vertical.position), 128LL * 32768 + 32768LL * 32768 * 64 / 10);
}

TEST(MapZoom, ASecondZoomContinuesFromTheZoomShownAtThatMoment) {
    map::MapEffects e;
    e.startZoom(320, 240, 150, 60);
    for (int i = 0; i < 30; ++i) e.update(1, 32);
    EXPECT_EQ(e.zoomPercent(), 125);
    EXPECT_EQ(e.zoomCentreX(), 320);
    e.startZoom(100, 100, 200, 10);
    for (int i = 0; i < 5; ++i) e.update(1, 32);
    EXPECT_EQ(e.zoomPercent(), 163);
    EXPECT_EQ(e.zoomCentreX(), 210);
    for (int i = 0; i < 5; ++i) e.update(1, 32);
    EXPECT_EQ(e.zoomPercent(), 200);
    EXPECT_EQ(e.zoomCentreY(), 100);
    // A length of 0 (or a damaged one) is there at the next update.
    e.startZoom(0, 0, 100, 0);
    e.update(1, 32);
    EXPECT_EQ(e.zoomPercent(), 100);
}

} // namespace
