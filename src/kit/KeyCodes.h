#pragma once
// Key codes of the player: the scan-code numbering games use (0..255).
#include <cstdint>
#include <optional>
#include <string_view>

namespace kit::key {

constexpr int Escape = 1, Minus = 12, Back = 14, Tab = 15, Q = 16, LeftBracket = 26, RightBracket = 27,
              Return = 28, LeftControl = 29, A = 30, Semicolon = 39, LeftShift = 42, Backslash = 43, Z = 44, X = 45,
              C = 46, Comma = 51, Period = 52, Slash = 53, RightShift = 54, Multiply = 55, LeftAlt = 56, Space = 57,
              Capital = 58, F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68,
              NumLock = 69, Scroll = 70, Numpad7 = 71, Numpad8 = 72, Numpad9 = 73, Subtract = 74, Numpad4 = 75,
              Numpad5 = 76, Numpad6 = 77, Add = 78, Numpad1 = 79, Numpad2 = 80, Numpad3 = 81, Numpad0 = 82,
              Decimal = 83, Oem102 = 86, F11 = 87, F12 = 88, Kana = 112, AbntC1 = 115, Convert = 121,
              NoConvert = 123, Yen = 125, Circumflex = 144, At = 145, Colon = 146, Kanji = 148, NumpadEnter = 156,
              RightControl = 157, Divide = 181, SysRq = 183, RightAlt = 184, Pause = 197, Home = 199, Up = 200,
              PageUp = 201, Left = 203, Right = 205, End = 207, Down = 208, PageDown = 209, Insert = 210,
              Delete = 211, LeftWin = 219, RightWin = 220, Apps = 221;

// Scan code of an SDL scancode (positional, as on a Japanese keyboard), 0 when none.
int fromSdlScancode(int sdlScancode);

// Scan code of a key name used in input scripts ("UP", "Z", "F4", "KEY57", ...), or nothing.
std::optional<int> fromName(std::string_view name);

} // namespace kit::key
