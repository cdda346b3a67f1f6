#pragma once
// The two-byte internal codes that expanded texts carry for the drawer: 0x01,
// the code byte, then zero, one or two argument bytes. They exist only in texts
// in memory (between the expander and the drawer, and in texts that commands
// copy around). Argument bytes are never read as characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

constexpr char kCodeMark = 0x01;

enum class Code : uint8_t {
    Backslash = 0x01,     // one literal backslash
    Colour = 0x02,        // b: colour table entry + 14
    FontSize = 0x03,      // b: size + 14
    LineHeight = 0x04,    // b: height + 14
    EdgeOn = 0x05,
    EdgeOff = 0x06,
    Narrow = 0x07,        // b: signed narrowing (255 stands for 0)
    Ruby = 0x09,          // followed by base "," ruby "]"
    InstantOn = 0x0A,
    InstantOff = 0x0B,
    Speed = 0x0C,         // h l: display speed
    Pause = 0x0E,
    KeyWait = 0x0F,
    CloseBySelf = 0x10,
    FontSlot = 0x11,      // b: slot, no offset
    LineSpacing = 0x12,   // h l: spacing + 32000
    AlignLeft = 0x13,
    AlignCentre = 0x14,
    AlignRight = 0x15,
    Icon = 0x16,          // h l: icon number
    InlinePicture = 0x17, // followed by file name "]"
};

// Number of argument bytes after the code byte.
inline int argumentBytes(uint8_t code) {
    switch ((Code)code) {
    case Code::Colour:
    case Code::FontSize:
    case Code::LineHeight:
    case Code::Narrow:
    case Code::FontSlot: return 1;
    case Code::Speed:
    case Code::LineSpacing:
    case Code::Icon: return 2;
    default: return 0;
    }
}

// Total length of the code that starts at text[i] (which is kCodeMark), cut at the end of the text.
inline size_t codeLengthAt(std::string_view text, size_t i) {
    size_t n = 1;
    if (i + 1 < text.size()) n += 1 + (size_t)argumentBytes((uint8_t)text[i + 1]);
    return i + n <= text.size() ? n : text.size() - i;
}

// Two argument bytes carry a 16-bit value, each offset by 14 so that the bytes
// stay away from 0, CR and LF in the common cases.
inline void appendWord(std::string& out, int v) {
    out += (char)(uint8_t)(v / 256 + 14);
    out += (char)(uint8_t)(v % 256 + 14);
}
inline int decodeWord(uint8_t h, uint8_t l) {
    return (uint16_t)((h - 14) * 256 + (uint8_t)(l - 14));
}

inline std::string codeBytes(Code c) { return std::string{kCodeMark, (char)c}; }

} // namespace text
