/*
 * These tests cover FrameClock, which decides for each frame whether to draw and how long to wait
 * to keep the pace. drawnFrames follows the call order the clock needs: begin once; then, each
 * frame, shouldDraw and drawn when drawing, endOfFrame with the current time to get a wait, and
 * startFrame after that wait. The time is moved forward by hand. Other tests check the draw speed
 * for each frame-skip level, the interval and three-frame budget, and that late frames never drop
 * two draws in a row.
 */
#include "shell/FrameClock.h"

#include <gtest/gtest.h>

using shell::FrameClock;

namespace {

// Frames (1-based from the start of the loop) that are drawn over `frames` frames,
// every frame taking exactly its interval.
std::vector<int> drawnFrames(int level, int frames) {
    FrameClock c;
    int64_t now = 0;
    // A frame step of 1 gives the 17 ms base interval checked below.
    c.begin(1, shell::drawSpeedOf(level), now);
    std::vector<int> drawn;
    for (int f = 1; f <= frames; ++f) {
        if (c.shouldDraw(shell::drawSpeedOf(level), false)) {
            c.drawn();
            drawn.push_back(f);
        }
        // Each frame's work takes 17 ms, then the returned wait is added, as if the caller slept
        // it.
        now += 17;
        int w = c.endOfFrame(now, c.baseInterval());
        now += w;
        c.startFrame(now);
    }
    return drawn;
}

TEST(FrameClock, LevelZeroDrawsEveryFrameOnceTheGateOpens) {
    auto d = drawnFrames(0, 60);
    ASSERT_EQ(d.size(), 59u);
    // The first frame never draws, because the gate opens only at the first endOfFrame; so 60
    // frames give 59 draws, starting at frame 2.
    EXPECT_EQ(d.front(), 2);
}

TEST(FrameClock, LevelOneDrawsEverySecondFrame) {
    auto d = drawnFrames(1, 60);
    // At level 1 the draws fall on frames 2, 4, 6 and so on, 30 of them in 60 frames.
    for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i], 2 + 2 * (int)i);
    EXPECT_EQ(d.size(), 30u);
}

TEST(FrameClock, LevelTwoDrawsEveryThirdWithAShortGapNow_AndThen) {
    auto d = drawnFrames(2, 120);
    ASSERT_GT(d.size(), 20u);
    EXPECT_EQ(d[0], 2);
    // Three steps of 0.34 leave 0.02 over each time (in 32-bit floats): after 16
    // or 17 drawn frames a gap of only 2 frames appears.
    int firstShortGap = -1;
    for (size_t i = 1; i < d.size(); ++i) {
        int gap = d[i] - d[i - 1];
        EXPECT_TRUE(gap == 3 || gap == 2) << i;
        if (gap == 2 && firstShortGap < 0) firstShortGap = (int)i;
    }
    EXPECT_TRUE(firstShortGap == 16 || firstShortGap == 17) << firstShortGap;
}

TEST(FrameClock, DrawSuspendedBlocksDrawing) {
    FrameClock c;
    c.begin(1, 1.0f, 0);
    c.endOfFrame(17, 17);
    EXPECT_FALSE(c.shouldDraw(1.0f, true));
    EXPECT_TRUE(c.shouldDraw(1.0f, false));
}

TEST(FrameClock, IntervalsAndBudgetFollowTheFrameStep) {
    FrameClock c;
    c.begin(1, 1.0f, 0);
    // Step 1 gives 17 ms per frame and a 50 ms budget; step 2 gives 33 and 100.
    EXPECT_EQ(c.baseInterval(), 17);
    EXPECT_EQ(c.budget(), 50);
    c.begin(2, 1.0f, 0);
    EXPECT_EQ(c.baseInterval(), 33);
    EXPECT_EQ(c.budget(), 100);
}

TEST(FrameClock, TopsUpThreeFramesToTheBudget) {
    FrameClock c;
    c.begin(1, 1.0f, 0);
    EXPECT_EQ(c.endOfFrame(10, 17), 0);  // gate closed at first: no wait, gate opens
    c.startFrame(10);
    // The expected wait is 50 - (10 + 10 + 17) = 13 ms.
    EXPECT_EQ(c.endOfFrame(20, 17), 50 - (10 + 10 + 17));
}

TEST(FrameClock, LateFramesDropAtMostOneDrawnFrameInARow) {
    FrameClock c;
    int64_t now = 0;
    c.begin(1, 1.0f, now);
    std::vector<bool> gates;
    for (int f = 0; f < 12; ++f) {
        gates.push_back(c.shouldDraw(1.0f, false));
        if (gates.back()) c.drawn();
        // At 40 ms every frame is far over 17 ms, yet more than three of the twelve frames still
        // draw.
        now += 40;  // every frame far too slow
        c.endOfFrame(now, 17);
        c.startFrame(now);
    }
    for (size_t i = 2; i < gates.size(); ++i) EXPECT_TRUE(gates[i] || gates[i - 1]) << i;
    EXPECT_GT(std::count(gates.begin(), gates.end(), true), 3);
}

TEST(FrameSkip, LevelsClampAndMapToSpeeds) {
    // Levels are clamped to 0..2, so every level from 2 up shares draw speed 0.34.
    EXPECT_EQ(shell::clampFrameSkip(-1), 0);
    EXPECT_EQ(shell::clampFrameSkip(1), 1);
    EXPECT_EQ(shell::clampFrameSkip(5), 2);
    EXPECT_FLOAT_EQ(shell::drawSpeedOf(2), 0.34f);
    EXPECT_FLOAT_EQ(shell::drawSpeedOf(9), 0.34f);
}

} // namespace
