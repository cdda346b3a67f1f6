// Game.ini texts.
#include "shell/LauncherSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    shell::LauncherSettings s;
    s.parse(std::string(reinterpret_cast<const char*>(data), size));
    // Formats the parsed values back, so whatever parse stored also goes through the formatter.
    s.format(s.start, s.softModeFlag, s.frameSkip);
    return 0;
}
