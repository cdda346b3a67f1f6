#pragma once
// Conversions between the player's CP932 byte strings and UTF-8 / UTF-32.
// Game text stays CP932 everywhere inside the player; these are used only at
// the edges (glyph lookup, window titles, file names on disk, JSON, stderr).
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

// Length in bytes of the CP932 character that starts with byte b (1 or 2).
inline int cp932CharLength(unsigned char b) {
    return ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
}

struct DecodeResult {
    std::string text;   // UTF-8; every invalid sequence became U+FFFD
    bool valid = true;  // false when at least one byte sequence was invalid
};

// CP932 -> UTF-8. Invalid or truncated sequences become U+FFFD and clear `valid`.
DecodeResult decodeCp932(std::string_view cp932);
std::string cp932ToUtf8(std::string_view cp932);

// UTF-8 -> CP932. Characters CP932 cannot hold become '?'; `ok` reports whether
// every character (and the UTF-8 itself) was representable.
std::string utf8ToCp932(std::string_view utf8, bool* ok = nullptr);

// Unicode code point of one CP932 character (1 or 2 bytes given as `code`:
// single byte b, or lead << 8 | trail). Returns 0xFFFD when unmapped.
char32_t cp932CodePoint(uint16_t code);

// True when `s` is well-formed UTF-8.
bool isValidUtf8(std::string_view s);

// Appends the UTF-8 form of code point c to out.
void appendUtf8(std::string& out, char32_t c);

} // namespace kit
