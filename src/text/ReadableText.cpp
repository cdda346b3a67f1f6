/*
 * Turns expanded text back into readable forms. writtenForm rewrites each control code as the
 * escape an author types. shownLetters keeps only the letters the window would show. Both walk the
 * text by whole characters and whole codes, so an argument byte is never read as a letter.
 */
#include "text/ReadableText.h"

#include "text/ByteClass.h"
#include "text/ControlCodes.h"

namespace text {

namespace {

// Closes the bracket after the number, so withNumber("\\c[", 2) gives "\c[2]".
std::string withNumber(const char* name, int n) { return std::string(name) + std::to_string(n) + "]"; }

// The position after the first `stop` at or after i (characters stepped over whole), or the end.
size_t after(std::string_view s, size_t i, char stop) {
    // A code is stepped over with all its argument bytes, so an argument byte equal to `stop` is
    // not taken for it.
    while (i < s.size()) {
        const size_t n = s[i] == kCodeMark ? codeLengthAt(s, i) : charLengthAt(s, i);
        // n == 1 keeps a double-byte character whose second byte equals `stop` from ending the
        // search.
        if (n == 1 && s[i] == stop) return i + 1;
        i += n;
    }
    return s.size();
}

} // namespace

std::string escapeForm(std::string_view code) {
    // Anything that does not start with the code mark and a code byte has no escape form.
    if (code.size() < 2 || code[0] != kCodeMark) return "";
    const Code c = (Code)(uint8_t)code[1];
    // Arguments cut off by the end of the text give "" instead of reading past it.
    if (code.size() < 2 + (size_t)argumentBytes((uint8_t)code[1])) return "";
    const uint8_t a = code.size() > 2 ? (uint8_t)code[2] : 0;
    const int word = code.size() > 3 ? decodeWord(a, (uint8_t)code[3]) : 0;
    switch (c) {
    case Code::Backslash: return "\\\\";
    // Undoes the +14 that encodeDisplay adds, so byte 16 gives "\c[2]".
    case Code::Colour: return withNumber("\\c[", a - 14);
    case Code::FontSize: return withNumber("\\f[", a - 14);
    case Code::LineHeight: return withNumber("\\m[", a - 14);
    case Code::EdgeOn: return "\\E";
    case Code::EdgeOff: return "\\N";
    // encodeDisplay writes 255 for a zero, so 255 shows as 0. Other bytes are read as signed, so
    // 250 gives "\-[-6]".
    case Code::Narrow: return withNumber("\\-[", a == 255 ? 0 : (int)(int8_t)a);
    case Code::Ruby: return "\\r[";
    case Code::InstantOn: return "\\>";
    case Code::InstantOff: return "\\<";
    // 65535 is what encodeDisplay stores for a speed of zero or less, and it shows as 0.
    case Code::Speed: return withNumber("\\sp[", word == 65535 ? 0 : word);
    case Code::Pause: return "\\.";
    case Code::KeyWait: return "\\!";
    case Code::CloseBySelf: return "\\^";
    case Code::FontSlot: return withNumber("\\font[", a);
    case Code::LineSpacing: return withNumber("\\space[", word - 32000);
    case Code::AlignLeft: return "<L>";
    case Code::AlignCentre: return "<C>";
    case Code::AlignRight: return "<R>";
    case Code::Icon: return withNumber("\\i[", word);
    case Code::InlinePicture: return "\\img[";
    }
    return "";
}

std::string writtenForm(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] != kCodeMark) {
            const size_t n = charLengthAt(s, i);
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        const size_t n = codeLengthAt(s, i);
        // An unknown code gives "" and is dropped from the written form.
        const std::string escape = escapeForm(s.substr(i, n));
        if (!escape.empty()) out += escape;
        i += n;
    }
    return out;
}

std::string shownLetters(std::string_view s) {
    std::string out;
    size_t rubyEnd = std::string_view::npos;  // inside a ruby's base: where its ruby text ends
    for (size_t i = 0; i < s.size();) {
        if (s[i] != kCodeMark) {
            const size_t n = charLengthAt(s, i);
            // Inside a ruby's base, the first single-byte comma ends the base, and the scan jumps
            // past the ruby text to just after its "]".
            if (rubyEnd != std::string_view::npos && n == 1 && s[i] == ',') {
                i = rubyEnd;
                rubyEnd = std::string_view::npos;
                continue;
            }
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        const size_t n = codeLengthAt(s, i);
        const Code c = n >= 2 ? (Code)(uint8_t)s[i + 1] : Code::Backslash;
        i += n;
        // A code cut off by the end of the text adds nothing.
        if (n < 2) continue;
        // After a ruby code, rubyEnd is the position after the "]" that follows the comma. After a
        // picture code, the picture's name up to its "]" is skipped entirely.
        if (c == Code::Backslash) out += '\\';
        else if (c == Code::Ruby) rubyEnd = after(s, after(s, i, ','), ']');
        else if (c == Code::InlinePicture) i = after(s, i, ']');
    }
    return out;
}

} // namespace text
