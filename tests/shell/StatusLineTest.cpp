// The pieces of the status line that are plain arithmetic and text: the window
// size cycle and fit, the rate counters and play clock, the title texts, the
// screenshot names and the variable view's layout and paging.
#include "core/Text.h"
#include "event/GameState.h"
#include "kit/Kit.h"
#include "shell/FrameClock.h"
#include "shell/FrameRates.h"
#include "shell/Screenshot.h"
#include "shell/StatusTexts.h"
#include "shell/VariableView.h"
#include "shell/WindowSize.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using core::sjis;

TEST(WindowSize, TheKeyCyclesThreeSizesOrTwoInSoftwareMode) {
    struct Case {
        bool software;
        std::vector<int> states;  // after each press, from 0
    };
    for (const Case& c : {Case{false, {1, 2, 0, 1, 2, 0}}, Case{true, {1, 0, 1, 0, 1, 0}}}) {
        int state = 0;
        for (size_t i = 0; i < c.states.size(); ++i) {
            state = shell::nextWindowSizeState(state, c.software);
            EXPECT_EQ(state, c.states[i]) << "software " << c.software << " press " << i + 1;
        }
    }
    EXPECT_EQ(shell::magnificationOf(shell::kSizeOne, 0, 0), 1.0);
    EXPECT_EQ(shell::magnificationOf(shell::kSizeHalf, 0, 0), 0.5);
}

TEST(WindowSize, FitTakesTheSmallerAxisWithItsMargins) {
    struct Case {
        int w, h;
        double m;
    };
    for (Case c : {Case{1920, 1017, 1017 / 480.0 - 0.04},  // the vertical ratio is smaller by 0.1 or more
                   Case{1280, 1000, 2.0 - 0.04},           // within 0.1: the horizontal ratio
                   Case{640, 480, 0.96}, Case{1366, 705, 705 / 480.0 - 0.04}}) {
        EXPECT_DOUBLE_EQ(shell::fitMagnification(c.w, c.h), c.m) << c.w << " x " << c.h;
        EXPECT_DOUBLE_EQ(shell::magnificationOf(shell::kSizeFit, c.w, c.h), c.m);
    }
    EXPECT_NEAR(shell::fitMagnification(1920, 1017), 2.07875, 1e-12);
}

// The frame loop's own pacing on a virtual clock: time moves only by the waits
// the clock asks for. At every count the play clock must show exactly the time
// since the first count, whole seconds and milliseconds.
TEST(FrameRates, ThePlayClockKeepsStepWithTheVirtualClockWithoutDrift) {
    shell::FrameClock clock;
    shell::FrameRates rates;
    event::GameState state;
    int64_t now = 1000000;
    const int64_t first = now;
    clock.begin(1, 1.0f, now);
    for (int i = 0; i < 6000; ++i) {
        if (clock.shouldDraw(1.0f, false)) {
            clock.drawn();
            rates.countDrawnFrame(now, state);
        }
        rates.countFrameRate(now, true, state);
        ASSERT_EQ(state.playTime, (now - first) / 1000) << "frame " << i + 1;
        ASSERT_EQ(state.playTimeMs, (now - first) % 1000) << "frame " << i + 1;
        now += clock.endOfFrame(now, clock.baseInterval());
        clock.startFrame(now);
    }
    EXPECT_EQ(state.playTime, 99);  // three frames per 50 ms
    EXPECT_EQ(state.internalFrameRate, 60);
    EXPECT_EQ(state.drawFrameRate, 60);
}

TEST(FrameRates, AStallAddsOneSecondPerFrameUntilCaughtUp) {
    shell::FrameRates rates;
    event::GameState s;
    rates.countFrameRate(0, true, s);
    rates.countFrameRate(4500, true, s);  // four and a half seconds without a frame
    EXPECT_EQ(s.playTime, 1);
    EXPECT_EQ(s.playTimeMs, 3500);
    for (int64_t t : {4517, 4534, 4551}) rates.countFrameRate(t, true, s);
    EXPECT_EQ(s.playTime, 4);
    EXPECT_EQ(s.playTimeMs, 551);
    rates.countFrameRate(4568, true, s);
    EXPECT_EQ(s.playTime, 4);  // caught up
    EXPECT_EQ(s.playTimeMs, 568);
    // A script's setting of the clock is counted on from.
    s.playTime = 100;
    rates.countFrameRate(5001, true, s);
    EXPECT_EQ(s.playTime, 101);
    EXPECT_EQ(s.playTimeMs, 1);
}

TEST(FrameRates, UpdateRateIsTheHalfSecondCountDoubled) {
    shell::FrameRates rates;
    event::GameState s;
    EXPECT_EQ(rates.countFrameRate(0, true, s), 0);  // nothing until a window ended
    for (int i = 1; i <= 12; ++i) rates.countFrameRate(i * 40, true, s);  // 480 ms
    EXPECT_EQ(s.internalFrameRate, 0);
    rates.countFrameRate(520, true, s);  // 14 frames in the window
    EXPECT_EQ(s.internalFrameRate, 28);
    EXPECT_EQ(rates.countFrameRate(600, false, s), 28);  // a read counts nothing
    // The draw rate counts drawn frames over a second; the count restarts at 0.
    EXPECT_EQ(rates.countDrawnFrame(0, s), 1);
    EXPECT_EQ(rates.countDrawnFrame(500, s), 2);
    EXPECT_EQ(rates.countDrawnFrame(1000, s), 0);
    EXPECT_EQ(s.drawFrameRate, 3);
}

TEST(StatusTexts, EventTimeGauge) {
    auto gauge = [](int64_t m) { return shell::eventTimeGauge({0, m, 3, -5, 1}); };
    const std::string bar10 = "||||||||||";
    const std::string block = sjis("■"), star = sjis("★");
    EXPECT_EQ(shell::eventTimeGauge({-3, -1, -9, -2, -4}), "0");
    EXPECT_EQ(gauge(9), "9|||||||||");
    EXPECT_EQ(gauge(30), "30" + bar10 + block + block + block + block + block);
    EXPECT_EQ(gauge(31), "31" + bar10 + block + block + block + block + block + star);
    // At most 21 marks: ten bars, five blocks (12..24), six stars (30..55).
    std::string full = "200" + bar10;
    for (int i = 0; i < 5; ++i) full += block;
    for (int i = 0; i < 6; ++i) full += star;
    EXPECT_EQ(gauge(200), full);
    EXPECT_EQ(gauge(56), full.replace(0, 3, "56"));
    EXPECT_EQ(gauge(55), "55" + full.substr(2, full.size() - 2 - star.size()));
}

TEST(StatusTexts, TitlesAndClock) {
    EXPECT_EQ(shell::replayClock(0), "00:00:00");
    EXPECT_EQ(shell::replayClock(216000 + 2 * 3600 + 3 * 60 + 59), "01:02:03");
    EXPECT_EQ(shell::skipText(0), sjis("ｽｷｯﾌﾟなし"));
    EXPECT_EQ(shell::skipText(2), sjis("ｽｷｯﾌﾟx3"));
    EXPECT_EQ(shell::gameTitleLine(sjis("冒険")), sjis("『冒険』 　　ZOLT RPGエディター <F8:情報変更>"));
    shell::RateReport r;
    r.drawRate = 30;
    r.updateRate = 60;
    r.skipLevel = 1;
    r.drawTime = 4;
    r.graphics = 12;
    r.mouseX = 100;
    r.mouseY = -5;
    r.gauge = "2||";
    EXPECT_EQ(shell::normalRateLine(r), sjis("[描画FPS30/内部FPS60] ﾌﾚｰﾑｽｷｯﾌﾟ(※F5)[ｽｷｯﾌﾟx2]  (F8:情報変更)"));
    EXPECT_EQ(shell::testPlayRateLine(r),
              sjis("[描画FPS30(ｽｷｯﾌﾟx2)<4ms>/内部FPS60]ｽﾌﾟﾗｲﾄ12枚/ﾏｳｽ X100 Y-5 / [Ev処理時間]=2||"));
}

TEST(Screenshot, NameFromTheClockAndASuffixWithinOneSecond) {
    const kit::LocalTime t{2024, 2, 3, 9, 5, 7};
    EXPECT_EQ(shell::screenshotName(t), "ScreenShot_2024_0203_09_05_07.png");
    std::set<std::string> taken;
    auto next = [&] {
        std::string n = shell::freeScreenshotName(t, [&](const std::string& s) { return taken.count(s) > 0; });
        taken.insert(n);
        return n;
    };
    EXPECT_EQ(next(), "ScreenShot_2024_0203_09_05_07.png");
    EXPECT_EQ(next(), "ScreenShot_2024_0203_09_05_07_2.png");
    EXPECT_EQ(next(), "ScreenShot_2024_0203_09_05_07_3.png");
    EXPECT_EQ(shell::screenshotName({2000, 12, 31, 23, 59, 59}), "ScreenShot_2000_1231_23_59_59.png");
}

TEST(VariableView, ColumnsOf53LinesAndPagesOf660Pixels) {
    auto layout = shell::variableViewLayout(160, 472);
    EXPECT_EQ(layout[52].x, 0);
    EXPECT_EQ(layout[52].y, 468);
    EXPECT_EQ(layout[53].x, 220);
    EXPECT_EQ(layout[53].y, 0);
    EXPECT_EQ(layout[159].x, 660);  // a fourth column
    struct Case {
        int lines;
        std::vector<int> scrolls;
    };
    for (const Case& c : {Case{1, {0}}, Case{159, {0}}, Case{160, {0, 660}}, Case{53 * 6, {0, 660}},
                          Case{53 * 6 + 1, {0, 660, 1320}},
                          Case{53 * 9 + 1, {0, 660, 1320, 1980}}}) {
        auto l = shell::variableViewLayout(c.lines, 472);
        EXPECT_EQ(shell::variableViewScrolls(l.back().x), c.scrolls) << c.lines << " lines";
    }
    // A 16-pixel game: the column ends at the same 472 (15 x 16 x 2 - 8).
    EXPECT_EQ(shell::variableViewLayout(54, 15 * 16 * 2 - 8)[53].x, 220);
}

} // namespace
