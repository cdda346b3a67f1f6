#pragma once
// The texts of the status line (the window title), the event-time gauge and the
// replay clock. All CP932.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// "ｽｷｯﾌﾟなし", "ｽｷｯﾌﾟx2" or "ｽｷｯﾌﾟx3" for frame-skip level 0, 1, 2.
std::string skipText(int level);

// The largest update time of the last five frames (at least 0) followed by one
// mark per millisecond: "|" below 10, "■" every third from 10 to 25, "★" every
// fifth from 26; at most 21 marks.
std::string eventTimeGauge(const std::array<int64_t, 5>& updateTimes);

// Hours, minutes and seconds of a replay that has played `frames` frames at 60 per second.
std::string replayClock(int frames);

// Info mode 0: the game's title.
std::string gameTitleLine(std::string_view title);

struct RateReport {
    int drawRate = 0, updateRate = 0, skipLevel = 0;
    int drawTime = 0;      // ms spent drawing the previous drawn frame
    int graphics = 0;      // graphic handles the kit holds
    int mouseX = 0, mouseY = 0;  // game pixels
    std::string gauge;     // eventTimeGauge
};
// Info mode 1 in test play and in normal play.
std::string testPlayRateLine(const RateReport& r);
std::string normalRateLine(const RateReport& r);

} // namespace shell
