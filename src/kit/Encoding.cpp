/*
 * Converts between CP932 bytes and Unicode. A CP932-to-Unicode table is built once from iconv on
 * first use, and decodeCp932 and cp932CodePoint read from it. utf8ToCp932 opens its own iconv
 * converter on each call and replaces anything it cannot convert with '?'. isValidUtf8 and
 * appendUtf8 are hand-written and use no library.
 */
#include "kit/Encoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <vector>

namespace kit {
namespace {

// Code points of every CP932 code, read once from iconv. Index: single bytes at
// 0..255, double-byte codes at lead << 8 | trail. 0xFFFD marks an unmapped code.
class Cp932Table {
public:
    // Every entry starts as 0xFFFD, so any code that is skipped or fails to convert stays
    // unmapped. If neither converter opens, the whole table stays unmapped.
    Cp932Table() : table_(65536, 0xFFFD) {
        iconv_t cd = iconv_open("UTF-32LE", "CP932");
        // A C library without the Windows table (the web build's) has Shift-JIS at least.
        if (cd == (iconv_t)-1) cd = iconv_open("UTF-32LE", "SHIFT_JIS");
        if (cd == (iconv_t)-1) return;
        for (unsigned code = 0; code < 65536; ++code) {
            unsigned char in[2];
            size_t inLen;
            if (code < 256) {
                // Lead bytes only have meaning as the first byte of a pair, so they get no
                // single-byte entry.
                if (cp932CharLength((unsigned char)code) != 1) continue;
                in[0] = (unsigned char)code;
                inLen = 1;
            } else {
                unsigned lead = code >> 8, trail = code & 0xFF;
                // Only trail bytes 0x40..0xFC other than 0x7F are tried. For example 0x8140 is
                // converted, while 0x813F stays 0xFFFD.
                if (cp932CharLength((unsigned char)lead) != 2 || trail < 0x40 || trail == 0x7F || trail > 0xFC)
                    continue;
                in[0] = (unsigned char)lead;
                in[1] = (unsigned char)trail;
                inLen = 2;
            }
            char32_t out[2] = {0, 0};
            char* ip = reinterpret_cast<char*>(in);
            char* op = reinterpret_cast<char*>(out);
            size_t il = inLen, ol = sizeof(out);
            // Resets the converter's shift state, so a failed earlier code cannot affect this one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // A code is kept only when all its bytes were used and exactly one 4-byte UTF-32 unit
            // came out.
            if (iconv(cd, &ip, &il, &op, &ol) != (size_t)-1 && il == 0 && ol == sizeof(out) - 4)
                table_[code] = out[0];
        }
        iconv_close(cd);
    }
    char32_t at(uint16_t code) const { return table_[code]; }

private:
    std::vector<char32_t> table_;
};

const Cp932Table& cp932Table() {
    // Built on first use. Initialization of a function-local static is serialized by the language,
    // so threads that call this first do not race.
    static const Cp932Table table;  // immutable after construction
    return table;
}

} // namespace

// Picks the 1- to 4-byte form by range. For example U+3042 gives E3 81 82: 0x3042>>12 is 3, the
// middle six bits are 0x01 and the low six bits are 0x02.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += (char)(0xE0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xF0 | (c >> 18));
        out += (char)(0x80 | ((c >> 12) & 0x3F));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
}

char32_t cp932CodePoint(uint16_t code) { return cp932Table().at(code); }

DecodeResult decodeCp932(std::string_view s) {
    DecodeResult r;
    // A two-byte CP932 character usually becomes three UTF-8 bytes, hence one and a half times the
    // input.
    r.text.reserve(s.size() * 3 / 2);
    const Cp932Table& t = cp932Table();
    for (size_t i = 0; i < s.size();) {
        unsigned char b = (unsigned char)s[i];
        char32_t c;
        if (cp932CharLength(b) == 2) {
            // A lead byte at the very end has no trail byte, so it counts as truncated.
            if (i + 1 >= s.size()) {
                c = 0xFFFD;
                i += 1;
            } else {
                c = t.at((uint16_t)(b << 8 | (unsigned char)s[i + 1]));
                // For an unmapped pair the decoder moves on by one byte only. The second byte is
                // then decoded on its own, so an ASCII byte after a stray lead byte survives.
                i += (c == 0xFFFD) ? 1 : 2;
            }
        } else {
            // ASCII passes through without the table, so it decodes even when iconv was
            // unavailable. Single bytes from 0x80 up come from the table.
            c = (b < 0x80) ? b : t.at(b);
            i += 1;
        }
        if (c == 0xFFFD) r.valid = false;
        appendUtf8(r.text, c);
    }
    return r;
}

std::string cp932ToUtf8(std::string_view s) { return decodeCp932(s).text; }

bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = (unsigned char)s[i];
        int n;
        char32_t c;
        if (b < 0x80) { ++i; continue; }
        // The lead byte sets n, the number of continuation bytes, and supplies the top bits of the
        // code point.
        if ((b & 0xE0) == 0xC0) { n = 1; c = b & 0x1F; }
        else if ((b & 0xF0) == 0xE0) { n = 2; c = b & 0x0F; }
        else if ((b & 0xF8) == 0xF0) { n = 3; c = b & 0x07; }
        else return false;
        // i + n is the index of the last continuation byte, so it has to lie inside the string.
        if (i + n >= s.size()) return false;
        for (int k = 1; k <= n; ++k) {
            unsigned char t = (unsigned char)s[i + k];
            if ((t & 0xC0) != 0x80) return false;
            c = (c << 6) | (t & 0x3F);
        }
        // Rejects overlong forms (C0 80 gives c = 0, which is below 0x80), values above U+10FFFF
        // and UTF-16 surrogates.
        if ((n == 1 && c < 0x80) || (n == 2 && c < 0x800) || (n == 3 && c < 0x10000) || c > 0x10FFFF ||
            (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

std::string utf8ToCp932(std::string_view utf8, bool* ok) {
    bool allOk = true;
    std::string out;
    out.reserve(utf8.size());
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == (iconv_t)-1) cd = iconv_open("SHIFT_JIS", "UTF-8");
    // Without a converter, the input comes back unchanged and ok reports false.
    if (cd == (iconv_t)-1) {
        if (ok) *ok = false;
        return std::string(utf8);
    }
    // Output is produced in buffer-sized chunks. E2BIG only means the buffer filled up: the chunk
    // is appended and conversion continues from where it stopped.
    std::vector<char> buf(utf8.size() * 2 + 16);
    char* ip = const_cast<char*>(utf8.data());
    size_t il = utf8.size();
    while (il > 0) {
        char* op = buf.data();
        size_t ol = buf.size();
        size_t rc = iconv(cd, &ip, &il, &op, &ol);
        out.append(buf.data(), op - buf.data());
        // A result other than -1 means all remaining input was converted.
        if (rc != (size_t)-1) break;
        if (errno == E2BIG) continue;
        // Invalid or unrepresentable character: write '?' and skip the whole UTF-8 sequence.
        allOk = false;
        out += '?';
        // Skips the bad lead byte together with its continuation bytes, but never past the end of
        // the input.
        size_t skip = 1;
        while (skip < il && ((unsigned char)ip[skip] & 0xC0) == 0x80) ++skip;
        ip += skip;
        il -= skip;
        // Clears the converter state before conversion resumes after the skipped sequence.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    if (ok) *ok = allOk;
    return out;
}

} // namespace kit
