/*
 * Maps keys to the player's 0..255 scan codes from two sources: SDL scancodes from a real
 * keyboard, and key names from input scripts. fromSdlScancode looks codes up in a table built once
 * from kTable. fromName tries single letters and digits first, then kNames, then the F, NUMPAD and
 * KEY forms in turn. An unmapped scancode gives 0 and an unknown name gives nothing.
 */
#include "kit/KeyCodes.h"

#include <SDL_scancode.h>

#include <array>
#include <cctype>
#include <string>

namespace kit::key {
namespace {

// One SDL scancode and the player code it stands for. Several scancodes may share a code, as the
// two Kanji entries do.
struct Pair {
    SDL_Scancode sdl;
    int code;
};

// Positional mapping; the keys that differ between layouts take the codes of the
// Japanese keyboard, which is what games' key names describe.
constexpr Pair kTable[] = {
    {SDL_SCANCODE_ESCAPE, Escape},
    {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5}, {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9}, {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, Minus}, {SDL_SCANCODE_EQUALS, Circumflex}, {SDL_SCANCODE_BACKSPACE, Back},
    {SDL_SCANCODE_TAB, Tab},
    {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19}, {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23}, {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, At}, {SDL_SCANCODE_RIGHTBRACKET, LeftBracket},
    {SDL_SCANCODE_BACKSLASH, RightBracket}, {SDL_SCANCODE_NONUSHASH, RightBracket},
    {SDL_SCANCODE_RETURN, Return}, {SDL_SCANCODE_LCTRL, LeftControl},
    {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, Semicolon}, {SDL_SCANCODE_APOSTROPHE, Colon}, {SDL_SCANCODE_GRAVE, Kanji},
    {SDL_SCANCODE_LSHIFT, LeftShift}, {SDL_SCANCODE_INTERNATIONAL1, Backslash},
    {SDL_SCANCODE_NONUSBACKSLASH, Oem102},
    {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, Comma}, {SDL_SCANCODE_PERIOD, Period}, {SDL_SCANCODE_SLASH, Slash},
    {SDL_SCANCODE_RSHIFT, RightShift}, {SDL_SCANCODE_KP_MULTIPLY, Multiply}, {SDL_SCANCODE_LALT, LeftAlt},
    {SDL_SCANCODE_SPACE, Space}, {SDL_SCANCODE_CAPSLOCK, Capital},
    {SDL_SCANCODE_F1, F1}, {SDL_SCANCODE_F2, F2}, {SDL_SCANCODE_F3, F3}, {SDL_SCANCODE_F4, F4},
    {SDL_SCANCODE_F5, F5}, {SDL_SCANCODE_F6, F6}, {SDL_SCANCODE_F7, F7}, {SDL_SCANCODE_F8, F8},
    {SDL_SCANCODE_F9, F9}, {SDL_SCANCODE_F10, F10}, {SDL_SCANCODE_F11, F11}, {SDL_SCANCODE_F12, F12},
    {SDL_SCANCODE_NUMLOCKCLEAR, NumLock}, {SDL_SCANCODE_SCROLLLOCK, Scroll},
    {SDL_SCANCODE_KP_7, Numpad7}, {SDL_SCANCODE_KP_8, Numpad8}, {SDL_SCANCODE_KP_9, Numpad9},
    {SDL_SCANCODE_KP_MINUS, Subtract}, {SDL_SCANCODE_KP_4, Numpad4}, {SDL_SCANCODE_KP_5, Numpad5},
    {SDL_SCANCODE_KP_6, Numpad6}, {SDL_SCANCODE_KP_PLUS, Add}, {SDL_SCANCODE_KP_1, Numpad1},
    {SDL_SCANCODE_KP_2, Numpad2}, {SDL_SCANCODE_KP_3, Numpad3}, {SDL_SCANCODE_KP_0, Numpad0},
    {SDL_SCANCODE_KP_PERIOD, Decimal},
    {SDL_SCANCODE_INTERNATIONAL2, Kana}, {SDL_SCANCODE_INTERNATIONAL4, Convert},
    {SDL_SCANCODE_INTERNATIONAL5, NoConvert}, {SDL_SCANCODE_INTERNATIONAL3, Yen}, {SDL_SCANCODE_LANG5, Kanji},
    {SDL_SCANCODE_KP_ENTER, NumpadEnter}, {SDL_SCANCODE_RCTRL, RightControl}, {SDL_SCANCODE_KP_DIVIDE, Divide},
    {SDL_SCANCODE_PRINTSCREEN, SysRq}, {SDL_SCANCODE_SYSREQ, SysRq}, {SDL_SCANCODE_RALT, RightAlt},
    {SDL_SCANCODE_PAUSE, Pause}, {SDL_SCANCODE_HOME, Home}, {SDL_SCANCODE_UP, Up}, {SDL_SCANCODE_PAGEUP, PageUp},
    {SDL_SCANCODE_LEFT, Left}, {SDL_SCANCODE_RIGHT, Right}, {SDL_SCANCODE_END, End}, {SDL_SCANCODE_DOWN, Down},
    {SDL_SCANCODE_PAGEDOWN, PageDown}, {SDL_SCANCODE_INSERT, Insert}, {SDL_SCANCODE_DELETE, Delete},
    {SDL_SCANCODE_LGUI, LeftWin}, {SDL_SCANCODE_RGUI, RightWin}, {SDL_SCANCODE_APPLICATION, Apps},
};

struct Named {
    const char* name;
    int code;
};

// Each name is compared exactly against the uppercased input, before the F, NUMPAD and KEY forms
// below are tried. F11 and F12 can only be found here, since the F form covers F1 to F10.
constexpr Named kNames[] = {
    {"ESCAPE", Escape}, {"ESC", Escape}, {"MINUS", Minus}, {"BACKSPACE", Back}, {"BS", Back}, {"TAB", Tab},
    {"ENTER", Return}, {"RETURN", Return}, {"CTRL", LeftControl}, {"LCTRL", LeftControl},
    {"RCTRL", RightControl}, {"SHIFT", LeftShift}, {"LSHIFT", LeftShift}, {"RSHIFT", RightShift},
    {"ALT", LeftAlt}, {"LALT", LeftAlt}, {"RALT", RightAlt}, {"SPACE", Space}, {"CAPSLOCK", Capital},
    {"SEMICOLON", Semicolon}, {"COLON", Colon}, {"AT", At}, {"CIRCUMFLEX", Circumflex}, {"YEN", Yen},
    {"BACKSLASH", Backslash}, {"LBRACKET", LeftBracket}, {"RBRACKET", RightBracket}, {"COMMA", Comma},
    {"PERIOD", Period}, {"SLASH", Slash}, {"PRINTSCREEN", SysRq}, {"PAUSE", Pause}, {"HOME", Home},
    {"END", End}, {"PAGEUP", PageUp}, {"PAGEDOWN", PageDown}, {"INSERT", Insert}, {"DELETE", Delete},
    {"UP", Up}, {"DOWN", Down}, {"LEFT", Left}, {"RIGHT", Right}, {"KANJI", Kanji},
    {"NUMPADENTER", NumpadEnter}, {"F11", F11}, {"F12", F12},
};

// Scancodes missing from kTable stay 0, which fromSdlScancode reports as no key. Every code in
// kTable is at most 255, so the byte cast loses nothing.
std::array<uint8_t, SDL_NUM_SCANCODES> buildSdlTable() {
    std::array<uint8_t, SDL_NUM_SCANCODES> t{};
    for (const Pair& p : kTable) t[p.sdl] = (uint8_t)p.code;
    return t;
}

} // namespace

int fromSdlScancode(int sc) {
    // Built on the first call; C++ runs this static initialisation only once, even with concurrent
    // callers.
    static const std::array<uint8_t, SDL_NUM_SCANCODES> table = buildSdlTable();  // immutable
    // Scancode 0 and anything outside SDL's range give 0 without reading the table.
    return (sc > 0 && sc < SDL_NUM_SCANCODES) ? table[sc] : 0;
}

// The name is uppercased once here, and every test below works on that copy.
std::optional<int> fromName(std::string_view raw) {
    std::string n;
    for (char c : raw) n += (char)std::toupper((unsigned char)c);
    // A single letter maps by its place on the keyboard rows: Z is at index 19 and gives 44.
    // Digits 1..9 give 2..10 and 0 gives 11. Any other single character fails, so "-" is not
    // Minus.
    if (n.size() == 1) {
        char c = n[0];
        static constexpr char kLetters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
        static constexpr int kLetterCodes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                               33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
        for (int i = 0; kLetters[i]; ++i)
            if (kLetters[i] == c) return kLetterCodes[i];
        if (c >= '1' && c <= '9') return 2 + (c - '1');
        if (c == '0') return 11;
        return std::nullopt;
    }
    for (const Named& k : kNames)
        if (n == k.name) return k.code;
    // F followed by one or two digits: F4 gives F1 + 3 = 62. F0, F13 and names like "FX" fail here
    // without trying the later forms.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'F') {
        int f = 0;
        for (size_t i = 1; i < n.size(); ++i) {
            if (!std::isdigit((unsigned char)n[i])) return std::nullopt;
            f = f * 10 + (n[i] - '0');
        }
        if (f >= 1 && f <= 10) return F1 + f - 1;
        return std::nullopt;
    }
    // NUMPAD plus exactly one digit, used as an index into kPad. NUMPADENTER has already been
    // matched by name.
    if (n.rfind("NUMPAD", 0) == 0 && n.size() == 7 && std::isdigit((unsigned char)n[6])) {
        static constexpr int kPad[] = {Numpad0, Numpad1, Numpad2, Numpad3, Numpad4,
                                       Numpad5, Numpad6, Numpad7, Numpad8, Numpad9};
        return kPad[n[6] - '0'];
    }
    // KEY plus one to three digits gives that raw code: KEY57 gives 57, the code of Space. KEY0,
    // KEY256 and any non-digit fail.
    if (n.rfind("KEY", 0) == 0 && n.size() > 3 && n.size() <= 6) {
        int v = 0;
        for (size_t i = 3; i < n.size(); ++i) {
            if (!std::isdigit((unsigned char)n[i])) return std::nullopt;
            v = v * 10 + (n[i] - '0');
        }
        if (v >= 1 && v <= 255) return v;
    }
    return std::nullopt;
}

} // namespace kit::key
