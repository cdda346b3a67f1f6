/*
 * Builds the CP932 texts of the status line from values the caller gathers. Each function formats
 * its own piece, and the two rate lines embed skipText and the gauge themselves, so the caller
 * only fills a RateReport and picks the line for the play mode.
 */
#include "shell/StatusTexts.h"

#include "core/Text.h"

#include <algorithm>
#include <cstdio>

namespace shell {

std::string skipText(int level) {
    static constexpr const char* kTexts[3] = {"ｽｷｯﾌﾟなし", "ｽｷｯﾌﾟx2", "ｽｷｯﾌﾟx3"};
    // Levels outside 0..2 are clamped, so -1 reads as level 0 and 5 as level 2.
    return core::sjis(kTexts[std::clamp(level, 0, 2)]);
}

std::string eventTimeGauge(const std::array<int64_t, 5>& updateTimes) {
    const int64_t m = std::max<int64_t>(0, *std::max_element(updateTimes.begin(), updateTimes.end()));
    std::string text = std::to_string(m);
    const std::string block = core::sjis("■"), star = core::sjis("★");
    int marks = 0;
    // Because of the 21-mark cap, marks stop at 55 ms: ten bars, squares at 12, 15, 18, 21 and 24,
    // and stars at 30 through 55.
    for (int64_t k = 0; k < m && marks < 21; ++k) {
        if (k < 10) text += '|';
        else if (k <= 25 && k % 3 == 0) text += block;
        else if (k >= 26 && k % 5 == 0) text += star;
        else continue;
        ++marks;
    }
    return text;
}

std::string replayClock(int frames) {
    const uint32_t f = (uint32_t)frames;
    char text[40];
    // 216000 frames are an hour and 3600 frames are a minute, so 219600 frames print 01:01:00.
    std::snprintf(text, sizeof text, "%.2i:%.2i:%.2i", (int)(f / 216000), (int)((f % 216000) / 3600),
                  (int)((f % 3600) / 60));
    return text;
}

std::string gameTitleLine(std::string_view title) {
    return core::withText("『%s』 　　ZOLT RPGエディター <F8:情報変更>", title);
}

std::string testPlayRateLine(const RateReport& r) {
    return core::formatText("[描画FPS%d(%s)<%dms>/内部FPS%d]ｽﾌﾟﾗｲﾄ%d枚/ﾏｳｽ X%d Y%d / [Ev処理時間]=%s",
                            {r.drawRate, skipText(r.skipLevel), r.drawTime, r.updateRate, r.graphics, r.mouseX,
                             r.mouseY, r.gauge});
}

std::string normalRateLine(const RateReport& r) {
    return core::formatText("[描画FPS%d/内部FPS%d] ﾌﾚｰﾑｽｷｯﾌﾟ(※F5)[%s]  (F8:情報変更)",
                            {r.drawRate, r.updateRate, skipText(r.skipLevel)});
}

} // namespace shell
