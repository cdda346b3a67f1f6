#pragma once
// The screenshot key: the last drawn frame saved as PNG into the game folder
// under a name made from the local time, then a banner saying so over the
// picture until a key is pressed (at once in headless runs).
#include <functional>
#include <string>
#include <string_view>

namespace kit {
class Kit;
struct LocalTime;
}

namespace shell {

// "ScreenShot_2024_0203_09_05_07.png" for 09:05:07 on 3 February 2024.
std::string screenshotName(const kit::LocalTime& t);

// The time's name, or, when a file of that name is already there (two shots in
// one second), the same name with "_2", "_3", ... before ".png".
std::string freeScreenshotName(const kit::LocalTime& t, const std::function<bool(const std::string&)>& taken);

struct ScreenshotResult {
    std::string fileName;
    bool saved = false;  // false when the file could not be written (the banner shows all the same)
};

// Saves the frame, draws the banner and waits for a key; the default font size
// is then set back to `defaultFontSize`.
ScreenshotResult takeScreenshot(kit::Kit& kit, int tileSize, int screenScale, int defaultFontSize);

// The banner alone: a green band with the message and the file name, centred.
void drawScreenshotBanner(kit::Kit& kit, std::string_view fileName, int tileSize, int screenScale);

} // namespace shell
