/*
 * Saves the current screen as a PNG and confirms it to the player. takeScreenshot builds a
 * time-stamped name that avoids existing files and saves the 640x480 screen under it. It then
 * draws a banner over the frame, shows it and waits for a key before restoring the default font
 * size.
 */
#include "shell/Screenshot.h"

#include "core/Text.h"
#include "kit/Kit.h"

#include <cstdio>

namespace shell {

std::string screenshotName(const kit::LocalTime& t) {
    char name[64];
    // Month to second are zero-padded to two digits, while the year is printed as is; snprintf
    // truncates anything longer than the 64-byte buffer.
    std::snprintf(name, sizeof name, "ScreenShot_%d_%02d%02d_%02d_%02d_%02d.png", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return name;
}

std::string freeScreenshotName(const kit::LocalTime& t, const std::function<bool(const std::string&)>& taken) {
    const std::string name = screenshotName(t);
    if (!taken(name)) return name;
    // The stem drops the four characters of ".png". If "..._07.png" is taken, the candidates are
    // "..._07_2.png", then "..._07_3.png" and so on.
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 2;; ++n) {
        std::string candidate = stem + "_" + std::to_string(n) + ".png";
        if (!taken(candidate)) return candidate;
    }
}

void drawScreenshotBanner(kit::Kit& kit, std::string_view fileName, int tileSize, int screenScale) {
    kit::Graphics& g = kit.graphics();
    kit::Fonts& f = kit.fonts();
    // Half a tile after scaling: 32*1/2 and 16*2/2 both give 16.
    f.setDefaultFontSize(tileSize * screenScale / 2);
    g.setBlend(kit::BlendMode::Alpha, 180);
    g.drawBox(0, 192, 640, 288, kit::Rgb{0, 90, 0}, true);
    g.setBlend(kit::BlendMode::None, 255);
    // With 16-pixel tiles both text lines move up 20 pixels inside the band from y 192 to 288.
    const int dy = tileSize == 16 ? -20 : 0;
    const kit::Rgb white{255, 255, 255};
    const std::string message = core::sjis("スクリーンショットを撮影しました");
    // Each line is centred on x 320, half the 640-pixel width, by subtracting half its measured
    // width.
    f.drawDefaultString(320 - f.defaultStringWidth(message) / 2, 224 + dy, message, white);
    f.drawDefaultString(320 - f.defaultStringWidth(fileName) / 2, 246 + dy, fileName, white);
}

ScreenshotResult takeScreenshot(kit::Kit& kit, int tileSize, int screenScale, int defaultFontSize) {
    // The last drawn frame is on the screen and still in the back buffer.
    kit.flip();
    ScreenshotResult r;
    r.fileName = freeScreenshotName(kit.localTime(), [&](const std::string& n) { return kit.folder().exists(n); });
    if (auto path = kit.folder().resolveForWrite(r.fileName))
        r.saved = kit.graphics().saveDrawScreenPng(0, 0, 640, 480, *path, 9);
    drawScreenshotBanner(kit, r.fileName, tileSize, screenScale);
    kit.flip();
    kit.waitKey();
    kit.fonts().setDefaultFontSize(defaultFontSize);
    return r;
}

} // namespace shell
