/*
 * Expands a message's author escapes into the byte form the layout pass reads. A leading "@number"
 * line may be taken off first. Value codes (variables, self variables, database entries and string
 * variables) are then replaced by their current text, kind by kind. After that, double
 * backslashes, CRs and display codes are rewritten in turn. Each inserted value is scanned again,
 * so nested codes expand; a replacement count per kind and a work total shared by all kinds bound
 * this. Display codes become control codes with argument bytes, and every later scan steps over
 * them whole.
 */
#include "text/TextExpander.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "data/Database.h"
#include "text/ByteClass.h"
#include "text/ControlCodes.h"
#include "text/ReadableText.h"
#include "text/TextValues.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace text {
namespace {

// Keeps the low 32 bits, so 2147483648 wraps to -2147483648.
int32_t wrap32(int64_t v) { return (int32_t)(uint32_t)(uint64_t)v; }

// The usual string-to-integer rule: leading blanks, an optional sign, digits;
// anything else ends the number. Saturates instead of overflowing.
int64_t readNumber(std::string_view s, size_t at) {
    size_t i = at;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t v = 0;
    // Capping at INT32_MAX + 1 lets "-2147483648" read exactly while longer digit runs cannot
    // overflow. " -5" gives -5, "+12x" gives 12 and "" gives 0.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min<int64_t>(v * 10 + (s[i] - '0'), INT32_MAX + 1LL);
    v = negative ? -v : v;
    return std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

// Bytes from position i to the next character: a control code with its
// arguments, a double-byte character or a single byte.
size_t stepAt(std::string_view s, size_t i) {
    return s[i] == kCodeMark ? codeLengthAt(s, i) : charLengthAt(s, i);
}

// First single-byte `c` at or after `from` (a character boundary), or npos. A
// byte search finds the candidates; stepping by characters tells whether a
// candidate is a character of its own or the second byte of one.
size_t findChar(std::string_view s, size_t from, char c) {
    size_t i = from;
    for (;;) {
        const size_t candidate = s.find(c, i);
        if (candidate == std::string_view::npos) return candidate;
        while (i < candidate) i += stepAt(s, i);
        if (i == candidate) return candidate;
    }
}

bool startsWith(std::string_view s, size_t i, std::string_view p) { return s.substr(i, p.size()) == p; }

// The message is converted to CP932, and both location fields are left empty.
void report(const ExpandEnv& env, const char* utf8Message) { env.errors.showErrorScreen(core::sjis(utf8Message), "", ""); }

// --- value codes ---

enum class ValueKind { Variable, SpareVariable, Self, CommonSelf, Database, StringVariable };

struct ValueMatch {
    size_t openBracket;  // position of "["
};

// Matches the value code of `kind` at position i (a backslash), or returns false.
bool matchValue(ValueKind kind, std::string_view s, size_t i, ValueMatch* m) {
    switch (kind) {
    case ValueKind::Variable:
        m->openBracket = i + 2;
        return startsWith(s, i, "\\v[");
    case ValueKind::SpareVariable:
        m->openBracket = i + 3;
        // Matches "\v1[" to "\v9["; the digit picks a further variable range.
        return startsWith(s, i, "\\v") && i + 3 < s.size() && s[i + 2] >= '1' && s[i + 2] <= '9' && s[i + 3] == '[';
    case ValueKind::Self:
        m->openBracket = i + 5;
        return startsWith(s, i, "\\self[");
    case ValueKind::CommonSelf:
        m->openBracket = i + 6;
        return startsWith(s, i, "\\cself[");
    case ValueKind::Database:
        m->openBracket = i + 4;
        // The three prefixes have the same length, so one bracket position serves all of them.
        return startsWith(s, i, "\\udb[") || startsWith(s, i, "\\cdb[") || startsWith(s, i, "\\sdb[");
    case ValueKind::StringVariable:
        m->openBracket = i + 2;
        return startsWith(s, i, "\\s[");
    }
    return false;
}

const char* missingBracketMessage(ValueKind kind) {
    switch (kind) {
    case ValueKind::Variable: return "エラー：\\v[の「]」が見つかりません";
    case ValueKind::SpareVariable: return "エラー：\\v?の「]」が見つかりません";
    case ValueKind::Self: return "エラー：\\selfの「]」が見つかりません";
    case ValueKind::CommonSelf: return "エラー：\\cselfの「]」が見つかりません";
    case ValueKind::Database: return "エラー：\\?dbの「]」が見つかりません";
    case ValueKind::StringVariable: return "エラー：\\sの「]」が見つかりません";
    }
    return "";
}

const char* kindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::Variable: return "\\v[";
    case ValueKind::SpareVariable: return "\\v?[";
    case ValueKind::Self: return "\\self[";
    case ValueKind::CommonSelf: return "\\cself[";
    case ValueKind::Database: return "\\?db[";
    case ValueKind::StringVariable: return "\\s[";
    }
    return "";
}

// The value text of the code at i; *end is set to the end of the replaced part
// (after "]", or after the first two characters when "]" is missing).
std::string valueOf(ValueKind kind, std::string_view s, size_t i, const ValueMatch& m, const ExpandOptions& o,
                    const ExpandEnv& env, size_t* end) {
    TextValues& values = env.values;
    size_t numberAt = m.openBracket + 1;
    int64_t id = 0;
    if (kind == ValueKind::Database) {
        size_t colon1 = findChar(s, m.openBracket + 1, ':');
        if (colon1 == std::string_view::npos) {
            report(env, "エラー：\\?dbの「:」が見つかりません");
            colon1 = m.openBracket + 1;
        }
        size_t colon2 = findChar(s, std::min(colon1 + 1, s.size()), ':');
        if (colon2 == std::string_view::npos) {
            report(env, "エラー：\\?dbの「:」が見つかりません");
            colon2 = colon1 + 1;
        }
        // The letter after the backslash picks the database.
        const int64_t base = s[i + 1] == 'u' ? kUserDbBase : s[i + 1] == 'c' ? kChangeableDbBase : kSystemDbBase;
        id = base + readNumber(s, numberAt) * 1000000 + readNumber(s, colon1 + 1) * 100 + readNumber(s, colon2 + 1);
        numberAt = std::min(colon2 + 1, s.size());
    }
    size_t close = findChar(s, std::min(numberAt, s.size()), ']');
    // Without a "]" only the backslash and the next letter are replaced, and the rest stays as
    // text.
    if (close == std::string_view::npos) {
        report(env, missingBracketMessage(kind));
        *end = i + 2;
    } else {
        *end = close + 1;
    }
    const int64_t n = kind == ValueKind::Database ? 0 : readNumber(s, m.openBracket + 1);
    switch (kind) {
    case ValueKind::Variable: return std::to_string(values.readInt(wrap32(kNormalVariableBase + n)));
    case ValueKind::SpareVariable:
        // "\v2[5]" reads variable base + 200005.
        return std::to_string(values.readInt(wrap32(kNormalVariableBase + (s[i + 2] - '0') * 100000LL + n)));
    case ValueKind::Self:
        // The map is chosen before reading its self variables. Each map event has ten, at event *
        // 10 + n.
        values.selectMap(o.map);
        return std::to_string(values.readInt(wrap32(kMapSelfBase + (int64_t)o.mapEvent * 10 + n)));
    case ValueKind::CommonSelf: {
        const int32_t cid = wrap32(kCommonSelfBase + (int64_t)o.commonEvent * 100 + n);
        // Common self variables 5 to 9 are read as strings and the others as numbers.
        return (n >= 5 && n <= 9) ? values.readString(cid) : std::to_string(values.readInt(cid));
    }
    case ValueKind::Database: {
        std::string v = values.readString(wrap32(id));
        // An entry with no string text gives its number instead.
        return v == data::kNoStringText ? std::to_string(values.readInt(wrap32(id))) : v;
    }
    case ValueKind::StringVariable: return values.readString(wrap32(kStringVariableBase + n));
    }
    return {};
}

// Recent character boundaries, so that after a replacement the scan can step
// back to where a code that straddles the inserted value could begin.
class RecentBoundaries {
public:
    // Keeps the last eight boundaries in a ring, overwriting the oldest.
    void push(size_t at) {
        items_[next_ % items_.size()] = at;
        ++next_;
        count_ = std::min(count_ + 1, items_.size());
    }
    // The oldest kept boundary at or after `target` (forgetting it and everything
    // newer), or `fallback` when none is.
    size_t backTo(size_t target, size_t fallback) {
        // Searches from the oldest kept boundary. With boundaries 10, 11, 12 and target 11, it
        // returns 11 and forgets 11 and 12, which the rescan will push again.
        for (size_t k = count_; k > 0; --k) {
            size_t at = items_[(next_ - k) % items_.size()];
            if (at >= target) {
                next_ -= k;
                count_ -= k;
                return at;
            }
        }
        return fallback;
    }

private:
    std::array<size_t, 8> items_{};
    size_t next_ = 0, count_ = 0;
};

constexpr size_t kLongestValueCode = 7;  // "\cself["

// After a replacement, the scan steps back up to six bytes to the oldest recent boundary. A code
// that the text before the value forms with the value's own start is then matched too, and the
// value itself is scanned again.
void expandValues(std::string& s, ValueKind kind, const ExpandOptions& o, const ExpandEnv& env, size_t& work) {
    RecentBoundaries recent;
    int replaced = 0;
    size_t i = 0;
    while (i < s.size()) {
        ValueMatch m;
        if (s[i] == '\\' && matchValue(kind, s, i, &m)) {
            size_t end = 0;
            // Work adds the bytes left from each match. It is shared by all kinds, so repeated
            // replacements in a long text stop early.
            work += s.size() - i;
            bool stop = replaced >= kMaxReplacementsPerKind || work > kMaxReplacementWork;
            std::string value;
            if (!stop) {
                value = valueOf(kind, s, i, m, o, env, &end);
                // A replacement that would make the text longer than kMaxExpandedLength stops the
                // expansion too.
                stop = s.size() - (end - i) + value.size() > kMaxExpandedLength;
            }
            if (stop) {
                // The error is shown only in test play. Either way, this kind is left unexpanded
                // from here to the end.
                if (env.testPlay)
                    env.errors.showErrorScreen(
                        core::withText("エラー：%sの置き換えが上限を超えました（値が自分自身を呼び出していませんか）",
                                       kindName(kind)),
                        env.errors.errorLocationLine(), "");
                return;
            }
            s.replace(i, end - i, value);
            ++replaced;
            i = recent.backTo(i >= kLongestValueCode - 1 ? i - (kLongestValueCode - 1) : 0, i);
            continue;
        }
        // Only positions where no code matched are kept as boundaries.
        recent.push(i);
        i += stepAt(s, i);
    }
}

// --- display codes ---

enum class Display {
    Colour, FontSlot, FontSize, LineHeight, EdgeOn, EdgeOff, Narrow, Ruby, InstantOn, InstantOff, Speed, Pause,
    KeyWait, CloseBySelf, LineSpacing, AlignLeft, AlignCentre, AlignRight, Icon, InlinePicture
};

struct DisplayCode {
    Display kind;
    const char* pattern;
    bool numbered;                // "[" number "]"
    const char* missingBracket;   // error when "]" is missing (numbered codes)
};

// In the order the codes are tried.
constexpr DisplayCode kDisplayCodes[] = {
    {Display::Colour, "\\c[", true, "エラー：\\cの「]」が見つかりません"},
    {Display::FontSlot, "\\font[", true, "エラー：\\fの「]」が見つかりません"},
    {Display::FontSize, "\\f[", true, "エラー：\\fの「]」が見つかりません"},
    {Display::LineHeight, "\\m[", true, "エラー：\\mの「]」が見つかりません"},
    {Display::EdgeOn, "\\E", false, nullptr},
    {Display::EdgeOff, "\\N", false, nullptr},
    {Display::Narrow, "\\-[", true, "エラー：\\-の「]」が見つかりません"},
    {Display::Ruby, "\\r[", false, nullptr},
    {Display::InstantOn, "\\>", false, nullptr},
    {Display::InstantOff, "\\<", false, nullptr},
    {Display::Speed, "\\sp[", true, "エラー：\\spの「]」が見つかりません"},
    {Display::Pause, "\\.", false, nullptr},
    {Display::KeyWait, "\\!", false, nullptr},
    {Display::CloseBySelf, "\\^", false, nullptr},
    {Display::LineSpacing, "\\space[", true, "エラー：\\spaceの「]」が見つかりません"},
    {Display::AlignLeft, "<L>", false, nullptr},
    {Display::AlignCentre, "<C>", false, nullptr},
    {Display::AlignRight, "<R>", false, nullptr},
    {Display::Icon, "\\i[", true, "エラー：\\iの「]」が見つかりません"},
    {Display::InlinePicture, "\\img[", false, nullptr},
};

void appendCode(std::string& out, Code c) { out += codeBytes(c); }

// The control code for a display code with number n.
void encodeDisplay(std::string& out, Display kind, int64_t n, const ExpandEnv& env) {
    switch (kind) {
    case Display::Colour:
        // Colours above 200 are reported and clamped. Negative ones become 0, so the stored byte
        // lies between 14 and 214.
        if (n > 200) {
            env.errors.showErrorScreen(core::sjis("エラー：\\cの[]内は200以下までしか受け付けません"),
                                       core::sjis("指定色 > ") + std::to_string(n), env.errors.errorLocationLine());
            n = 200;
        }
        appendCode(out, Code::Colour);
        out += (char)(uint8_t)(std::max<int64_t>(n, 0) + 14);
        return;
    case Display::FontSlot:
        // The byte is written as given even when out of range. The layout turns bytes from 0x80 up
        // into slot 0 and others above 3 into slot 3.
        if (n >= 4) report(env, "エラー：\\fontの[ ]内の値が0～3の範囲を超えています");
        appendCode(out, Code::FontSlot);
        out += (char)(uint8_t)n;
        return;
    case Display::FontSize:
    case Display::LineHeight:
        appendCode(out, kind == Display::FontSize ? Code::FontSize : Code::LineHeight);
        // Stored with +14 and clamped to 15..254, so "\f[20]" gives byte 34 and sizes below 1 give
        // 1.
        out += (char)(uint8_t)std::clamp<int64_t>(n + 14, 15, 254);
        return;
    case Display::Narrow: {
        // The number is cut to its low byte, so 256 also becomes 0 and is then written as 255.
        uint8_t b = (uint8_t)n;
        if (b == 0) b = 255;  // a zero byte would end the text elsewhere
        if (b == 13) b = 12;  // nor may it look like a CR
        appendCode(out, Code::Narrow);
        out += (char)b;
        return;
    }
    case Display::Speed:
    case Display::LineSpacing:
    case Display::Icon: {
        int64_t v;
        // Speeds are capped at 60000 and icons at 9999. Line spacing is stored with +32000 and
        // capped at 60000.
        if (kind == Display::Speed) v = std::min<int64_t>(n, 60000);
        else if (kind == Display::LineSpacing) v = std::min<int64_t>(n + 32000, 60000);
        else v = std::min<int64_t>(n, 9999);
        // Negative icons become 10000, outside the icon table. A speed or stored spacing of zero
        // or less becomes 65535, which the layout reads as the default speed.
        if (kind == Display::Icon) {
            if (v < 0) v = 10000;
        } else if (v <= 0) {
            v = 65535;
        }
        appendCode(out, kind == Display::Speed ? Code::Speed : kind == Display::LineSpacing ? Code::LineSpacing
                                                                                           : Code::Icon);
        appendWord(out, (int)v);
        return;
    }
    case Display::EdgeOn: appendCode(out, Code::EdgeOn); return;
    case Display::EdgeOff: appendCode(out, Code::EdgeOff); return;
    case Display::Ruby: appendCode(out, Code::Ruby); return;
    case Display::InstantOn: appendCode(out, Code::InstantOn); return;
    case Display::InstantOff: appendCode(out, Code::InstantOff); return;
    case Display::Pause: appendCode(out, Code::Pause); return;
    case Display::KeyWait: appendCode(out, Code::KeyWait); return;
    case Display::CloseBySelf: appendCode(out, Code::CloseBySelf); return;
    case Display::AlignLeft: appendCode(out, Code::AlignLeft); return;
    case Display::AlignCentre: appendCode(out, Code::AlignCentre); return;
    case Display::AlignRight: appendCode(out, Code::AlignRight); return;
    case Display::InlinePicture: appendCode(out, Code::InlinePicture); return;
    }
}

// Rewrites every occurrence of one display code, left to right. Control codes
// already in the text (with their argument bytes) are stepped over whole, so an
// argument byte is never read as a backslash or as the first byte of a character.
std::string expandDisplay(const std::string& s, const DisplayCode& code, const ExpandEnv& env) {
    const std::string_view pattern = code.pattern;
    // A text without the pattern is returned unchanged.
    if (s.find(pattern) == std::string::npos) return s;
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        // Testing the first byte before comparing the whole pattern keeps the scan cheap.
        if (s[i] == pattern[0] && startsWith(s, i, pattern)) {
            size_t end = i + pattern.size();
            int64_t n = 0;
            if (code.numbered) {
                // The number starts right after the pattern. Without a "]", only two bytes are
                // consumed, so "\c[5" becomes a colour-5 code followed by "[5".
                n = readNumber(s, end);
                size_t close = findChar(s, end, ']');
                if (close == std::string::npos) {
                    report(env, code.missingBracket);
                    end = i + 2;
                } else {
                    end = close + 1;
                }
            }
            // Ruby and picture codes consume only their pattern, and their text up to "]" is left
            // for the layout pass to read.
            encodeDisplay(out, code.kind, n, env);
            i = end;
            continue;
        }
        size_t n = stepAt(s, i);
        out.append(s, i, n);
        i += n;
    }
    return out;
}

// Removes CR characters (never argument bytes of control codes).
std::string withoutCarriageReturns(const std::string& s) {
    if (s.find('\r') == std::string::npos) return s;
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = stepAt(s, i);
        // Only a CR that is a character of its own is dropped.
        if (!(n == 1 && s[i] == '\r')) out.append(s, i, n);
        i += n;
    }
    return out;
}

// Two backslashes become one literal backslash code; the first must be a single-byte character.
std::string escapeBackslashPairs(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        // This runs before the display codes, so "\\c[1]" becomes a backslash code followed by the
        // plain text "c[1]".
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
            out += codeBytes(Code::Backslash);
            i += 2;
            continue;
        }
        size_t n = stepAt(s, i);
        out.append(s, i, n);
        i += n;
    }
    return out;
}

void takeLeadingNumber(std::string& s, const ExpandEnv& env) {
    // "@12\nHello" stores 12 in the leading-number system variable and leaves "Hello".
    if (s.empty() || s[0] != '@') return;
    size_t lf = s.find('\n');
    // Without a line feed, only the "@" is removed and no value is written.
    if (lf == std::string::npos) {
        s.erase(0, 1);
        return;
    }
    int64_t n = 0;
    // More than nine characters before the line feed are reported, and 0 is written instead.
    if (lf - 1 > 9) report(env, "＠後に数字だけでなく、文字が入っている可能性があります");
    else n = readNumber(s.substr(1, lf - 1), 0);
    env.values.writeInt(kSystemVariableBase + SvLeadingNumber, (int32_t)n);
    s.erase(0, lf + 1);
}

} // namespace

std::string expandText(std::string_view text, const ExpandOptions& o, const ExpandEnv& env) {
    // The input is cut to the length limit before anything is added.
    std::string s(text.substr(0, kMaxExpandedLength));
    if (o.leadingNumber) takeLeadingNumber(s, env);
    // The prefix and suffix are added before value expansion, so codes in them expand too.
    if (o.wrap) s = o.prefix + s + o.suffix;
    size_t work = 0;
    for (ValueKind kind : {ValueKind::Variable, ValueKind::SpareVariable, ValueKind::Self, ValueKind::CommonSelf,
                           ValueKind::Database, ValueKind::StringVariable})
        expandValues(s, kind, o, env, work);
    // With valuesOnly, backslash pairs, CRs and display codes stay as written.
    if (o.valuesOnly) return s;
    s = escapeBackslashPairs(s);
    s = withoutCarriageReturns(s);
    for (const DisplayCode& code : kDisplayCodes) s = expandDisplay(s, code, env);
    return s;
}

// Used for inline picture names: each code of exactly two bytes, other than an alignment, becomes
// its escape again.
std::string restoreEscapes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (s[i] != kCodeMark) {
            size_t n = charLengthAt(s, i);
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        // Codes with arguments and the alignments stay as they are.
        const size_t n = codeLengthAt(s, i);
        // Codes that are not two bytes long (with arguments, or cut off) never count as plain and
        // stay as raw bytes.
        const Code c = n == 2 ? (Code)(uint8_t)s[i + 1] : Code::Colour;
        const bool plain = n == 2 && argumentBytes((uint8_t)c) == 0 && c != Code::AlignLeft &&
                           c != Code::AlignCentre && c != Code::AlignRight;
        const std::string escape = plain ? escapeForm(s.substr(i, n)) : std::string();
        // An argument-free code with no known escape form also stays as raw bytes.
        if (!escape.empty()) out += escape;
        else out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace text
