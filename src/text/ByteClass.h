#pragma once
// Where a byte of a Shift-JIS (CP932) text stands: a single-byte character, or
// the first or second byte of a double-byte character. Every scan that looks
// for ASCII codes ("\", "[", "<") inside game text uses this, so that the
// second byte of a double-byte character (0x5C in "ソ" or "表") is never taken
// for a backslash.
#include <cstddef>
#include <string_view>

namespace text {

inline bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

enum ByteClass : int { kSingleByte = 0, kFirstByte = 1, kSecondByte = 2 };

// Scans from the start of the text. A lead byte is a first byte by its value; a
// following byte that cannot be a second byte starts over (as a first byte if it
// is one). A position outside the text gives kSingleByte.
int byteClassAt(std::string_view text, std::ptrdiff_t position);

// Length (1 or 2) of the character that starts at `i`, which must be a character
// boundary: 2 only for a lead byte followed by a valid second byte.
inline size_t charLengthAt(std::string_view text, size_t i) {
    return (i + 1 < text.size() && isLeadByte((unsigned char)text[i]) && isTrailByte((unsigned char)text[i + 1])) ? 2
                                                                                                                  : 1;
}

} // namespace text
