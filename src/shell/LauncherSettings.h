#pragma once
// Game.ini: the per-installation settings of the player in the game folder
// (or in the user's folder when the game folder cannot be written).
#include <string>

namespace kit {
class UserFiles;
}

namespace shell {

struct LauncherSettings {
    int start = -1;           // 1 while the kit is being initialised; -1: file missing
    int softModeFlag = 0;
    int windowModeFlag = 1;
    int seAndBgm = 3;         // 0 none, 1 sound effects, 2 music, 3 both
    int frameSkip = 0;
    std::string proxy;        // free texts kept for the game (CP932)
    std::string proxyPort;
    int screenShotFlag = 1;

    // Reads "Game.ini": 1 when read, -1 when missing (the values then take the
    // missing-file defaults; proxy texts and the screenshot flag keep theirs).
    int read(kit::UserFiles& files);
    // Parses the text of a file (what read does after opening it).
    void parse(const std::string& text);
    // Writes the eight lines with the given start, soft-mode and frame-skip values;
    // the rest comes from these settings. False when the file cannot be written.
    bool write(kit::UserFiles& files, int start, int softMode, int frameSkip) const;
    std::string format(int start, int softMode, int frameSkip) const;
};

} // namespace shell
