#include "shell/LauncherSettings.h"

#include "core/Text.h"
#include "kit/UserFiles.h"

#include <cstring>

namespace shell {
namespace {

const char* const kFileName = "Game.ini";

// The single character after the key, read as a digit (a non-digit reads 0).
bool digitAfter(const std::string& text, const char* key, int* out) {
    size_t at = text.find(key);
    if (at == std::string::npos) return false;
    at += std::char_traits<char>::length(key);
    char c = at < text.size() ? text[at] : '\0';
    *out = (c >= '0' && c <= '9') ? c - '0' : 0;
    return true;
}

// The value runs to the end of its line; a CR before the LF is dropped.
bool lineAfter(const std::string& text, const char* key, std::string* out) {
    size_t at = text.find(key);
    if (at == std::string::npos) return false;
    at += std::char_traits<char>::length(key);
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (end > at && text[end - 1] == '\r') --end;
    *out = text.substr(at, end - at);
    return true;
}

} // namespace

void LauncherSettings::parse(const std::string& raw) {
    std::string text;
    text.reserve(raw.size());
    for (char c : raw)
        if (c != ' ') text += c;

    start = 0;
    if (size_t at = text.find("Start="); at != std::string::npos) {
        at += 6;
        bool neg = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) neg = text[at++] == '-';
        long long v = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && v < 1000000000) v = v * 10 + (text[at++] - '0');
        start = (int)(neg ? -v : v);
    }
    if (!digitAfter(text, "SoftModeFlag=", &softModeFlag)) softModeFlag = 0;
    if (!digitAfter(text, "WindowModeFlag=", &windowModeFlag)) windowModeFlag = 0;
    if (!digitAfter(text, "SEandBGM=", &seAndBgm)) seAndBgm = 3;
    if (!digitAfter(text, "FrameSkip=", &frameSkip)) frameSkip = 0;
    if (!lineAfter(text, "Proxy=", &proxy)) proxy.clear();
    if (!lineAfter(text, "ProxyPort=", &proxyPort)) proxyPort.clear();
    if (!digitAfter(text, "ScreenShotFlag=", &screenShotFlag)) screenShotFlag = 1;
}

int LauncherSettings::read(kit::UserFiles& files) {
    auto bytes = files.readAll(kFileName);
    if (!bytes) {
        start = -1;
        softModeFlag = 0;
        windowModeFlag = 1;
        seAndBgm = 3;
        frameSkip = 0;
        return -1;
    }
    parse(std::string(bytes->begin(), bytes->end()));
    return 1;
}

std::string LauncherSettings::format(int startValue, int softMode, int skip) const {
    std::string s;
    s += "Start=" + std::to_string(startValue) + "\r\n";
    s += "SoftModeFlag=" + std::to_string(softMode) + "\r\n";
    s += "WindowModeFlag=" + std::to_string(windowModeFlag) + "\r\n";
    s += "SEandBGM=" + std::to_string(seAndBgm) + core::sjis("  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり") + "\r\n";
    s += "FrameSkip=" + std::to_string(skip) + "\r\n";
    s += "Proxy=" + proxy + "\r\n";
    s += "ProxyPort=" + proxyPort + "\r\n";
    s += "ScreenShotFlag=" + std::to_string(screenShotFlag);
    return s;
}

bool LauncherSettings::write(kit::UserFiles& files, int startValue, int softMode, int skip) const {
    const std::string s = format(startValue, softMode, skip);
    // The file is written at every start and end: a file that already says it
    // is left alone, and a rewrite is not forced to disk: these are settings a
    // power loss may cost, never a half-written file after a crash of the player.
    if (auto onDisk = files.readAll(kFileName);
        onDisk && onDisk->size() == s.size() && std::memcmp(onDisk->data(), s.data(), s.size()) == 0)
        return true;
    return files.writeAll(kFileName, s.data(), s.size(), kit::Durability::Renamed);
}

} // namespace shell
