/*
 * Keeps the three slots' keys and pad buttons distinct by swapping them on assignment. It also
 * converts pad bits back to button codes and gives display names for scan codes and pad buttons.
 */
#include "core/KeyConfig.h"

#include "core/Text.h"

#include <map>

namespace core {

void KeyConfig::setKey(KeySlot slot, int code) {
    const int s = (int)slot;
    // If Confirm holds 144 and Cancel is given 144, Confirm takes Cancel's old 145.
    for (int other = 0; other < 3; ++other)
        if (other != s && keys[other] == code) keys[other] = keys[s];
    keys[s] = code;
}

void KeyConfig::setPad(KeySlot slot, int code) {
    // Codes outside 301..315 are ignored. Button n is bit n + 3, so 301 is bit 4 (16).
    if (code < 301 || code > 315) return;
    const uint32_t bit = 1u << (code - 300 + 3);
    const int s = (int)slot;
    for (int other = 0; other < 3; ++other)
        if (other != s && pads[other] == bit) pads[other] = pads[s];
    pads[s] = bit;
}

int KeyConfig::padCode(KeySlot s) const {
    uint32_t bits = pads[(int)s];
    // Only an exact single bit of buttons 1..15 matches; any other mask gives 0.
    for (int n = 1; n <= 15; ++n)
        if (bits == (1u << (n + 3))) return 300 + n;
    return 0;
}

std::string keyName(int code) {
    // Codes 2..10 are the digit row; adding 47 gives '1'..'9', and 11 is '0'.
    if (code >= 2 && code <= 10) return std::string(1, (char)(code + 47));
    if (code == 11) return "0";
    static const std::map<int, const char*> names = {
        {1, "ESC"},     {12, "-"},      {14, "BS"},     {15, "TAB"},    {16, "Q"},       {17, "W"},
        {18, "E"},      {19, "R"},      {20, "T"},      {21, "Y"},      {22, "U"},       {23, "I"},
        {24, "O"},      {25, "P"},      {26, "["},      {27, "]"},      {28, "Enter"},   {29, "左Ctrl"},
        {30, "A"},      {31, "S"},      {32, "D"},      {33, "F"},      {34, "G"},       {35, "H"},
        {36, "J"},      {37, "K"},      {38, "L"},      {39, "；"},     {42, "左Shift"}, {43, "\\"},
        {44, "Z"},      {45, "X"},      {46, "C"},      {47, "V"},      {48, "B"},       {49, "N"},
        {50, "M"},      {51, "，"},     {52, "."},      {53, "/"},      {54, "右Shift"}, {56, "左Alt"},
        {57, "SPACE"},  {58, "Caps"},   {59, "F1"},     {60, "F2"},     {61, "F3"},      {62, "F4"},
        {63, "F5"},     {64, "F6"},     {65, "F7"},     {66, "F8"},     {67, "F9"},      {68, "F10"},
        {70, "Scroll"}, {87, "F11"},    {88, "F12"},    {125, "\\"},    {144, "^"},      {145, "@"},
        {146, "："},    {157, "右Ctrl"}, {184, "右Alt"}, {197, "Pause"}, {199, "HOME"},   {200, "↑"},
        {201, "PageUp"}, {203, "←"},    {205, "→"},     {207, "END"},   {208, "↓"},      {209, "PageDown"},
        {211, "DEL"},
    };
    auto it = names.find(code);
    // Codes without a name give an empty string.
    return it == names.end() ? std::string() : sjis(it->second);
}

std::string padButtonName(int button) { return sjis("ボタン") + std::to_string(button); }

} // namespace core
