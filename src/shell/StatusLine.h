#pragma once
// What the fixed keys and the status line keep for the whole run (a return to
// title keeps it too): the information mode, the window-size and frame-skip key
// positions and the frame-rate counters.
#include "shell/FrameRates.h"
#include "shell/WindowSize.h"

#include <string>
#include <vector>

namespace shell {

struct StatusLine {
    int infoMode = 0;           // 0 the game's title in the window title, 1 the frame rates
    int previousInfoMode = -1;  // as the last drawn frame saw it; -1 writes the title on the first
    int windowSizeState = kSizeOne;
    int skipKeyPosition = 0;    // the frame-skip key's own cycle, apart from the level in use
    FrameRates rates;
    // For the state dump: the screenshot files written (UTF-8) and the pages the
    // variable view showed the last time it was opened.
    std::vector<std::string> screenshots;
    int variableViewPages = 0;
};

} // namespace shell
