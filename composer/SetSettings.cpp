/*
 * Turns the bytes of a setting.txt into SetSettings. parseSettings strips a byte order mark, picks
 * one encoding for the whole text, then reads it line by line. Xsize: and Ysize: set the size.
 * Each "name=number" line takes the next part slot and is added to a DrawOrder, which keeps its
 * entries sorted by key so that indices() yields the draw sequence. The other functions are the
 * number, name, size and random-pick rules that the parser and its callers share.
 */
#include "SetSettings.h"

#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <iconv.h>
#include <iterator>
#include <sstream>

namespace pastiche {

void DrawOrder::addPart(int part, int layer)
{
    const std::int64_t mainKey = layer;
    // With body=1 as part 0 and head=2 as part 1, the keys are 1→8, -2→0, 2→9 and -3→1, so the
    // order is 1, 0, 8, 9: head's back, body's back, body, head. 64 bits keep -(INT_MAX + 1) from
    // overflowing.
    const std::int64_t backKey = -(std::int64_t(layer) + 1);
    const auto byKey = [](const Entry& e, std::int64_t key) { return e.key < key; };
    const auto keyBefore = [](std::int64_t key, const Entry& e) { return key < e.key; };

    // Main image: before every entry with an equal key.
    auto at = std::lower_bound(entries_.begin(), entries_.end(), mainKey, byKey);
    entries_.insert(at, Entry{mainKey, mainLayerIndex(part)});
    // Back layer: after every entry with an equal key.
    at = std::upper_bound(entries_.begin(), entries_.end(), backKey, keyBefore);
    entries_.insert(at, Entry{backKey, backLayerIndex(part)});
}

std::vector<int> DrawOrder::indices() const
{
    std::vector<int> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_)
        out.push_back(e.index);
    return out;
}

namespace {

QString fromCp932(const std::string& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == iconv_t(-1))
        return QString::fromUtf8(bytes);   // replacement characters; matches no folder
    // One CP932 byte or byte pair becomes at most three UTF-8 bytes, so the buffer cannot run
    // short.
    std::string out(bytes.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1))
        return QString::fromUtf8(bytes);
    out.resize(out.size() - outLeft);
    return QString::fromUtf8(out);
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    // Only ASCII whitespace counts; a full-width space (U+3000) stays part of a name.
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

// Part names are taken without surrounding blanks ("頭 = 1" names "頭").
QString trimBlanks(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

}  // namespace

bool isUtf8(const std::string& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !utf8.hasError();
}

QString decodeSettingsLine(const std::string& bytes, bool utf8)
{
    return utf8 ? QString::fromUtf8(bytes.data(), qsizetype(bytes.size())) : fromCp932(bytes);
}

int leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Stopping at INT_MAX + 1 lets "-2147483648" come out as INT_MIN, while "99999999999"
        // gives INT_MAX; " +12abc" gives 12 and "abc" gives 0.
        if (value > std::int64_t(INT_MAX) + 1)
            value = std::int64_t(INT_MAX) + 1;   // keep going, the value stays clamped
    }
    if (negative)
        value = -value;
    return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

bool isSafeFolderName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() == 0)
            return false;
    }
    return true;
}

bool sheetSizeUsable(int xsize, int ysize)
{
    return xsize > 0 && ysize > 0 && xsize <= kMaxSheetSide && ysize <= kMaxSheetSide;
}

bool wantsDoubleSize(int xsize, int ysize)
{
    return xsize < 128 && ysize < 128;
}

int randomSelection(std::uint32_t r, int count)
{
    if (count <= 1)
        return 0;
    const int pick = int(r % std::uint32_t(count));
    // With count 2, r % 2 is 0 or 1 and both map to 1; with count 4, r = 8 gives 0 and so entry 1.
    return pick == 0 ? 1 : pick;
}

SetSettings parseSettings(std::istream& in)
{
    constexpr QLatin1StringView xTag("Xsize:");
    constexpr QLatin1StringView yTag("Ysize:");

    SetSettings settings;
    DrawOrder order;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    // One encoding for the whole file: a Shift-JIS line can happen to be valid
    // UTF-8 ("ﾃｩ" is C3 A9), a whole Shift-JIS file with Japanese names hardly.
    const bool utf8 = isUtf8(text);
    int nextPart = 0;
    std::istringstream lines(text);
    std::string raw;
    // Reading stops once eight parts are defined, so an Xsize line after the eighth part line is
    // never seen.
    while (nextPart < kPartCount && std::getline(lines, raw)) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        // Only a "#" in the very first byte marks a comment; " #a=1" defines a part.
        if (!raw.empty() && raw.front() == '#')
            continue;

        const QString line = decodeSettingsLine(raw, utf8);
        // The tags are case-sensitive and are found anywhere in a line; a later one overrides an
        // earlier one.
        if (const qsizetype at = line.indexOf(xTag); at >= 0)
            settings.xsize = leadingNumber(QStringView(line).mid(at + xTag.size()));
        if (const qsizetype at = line.indexOf(yTag); at >= 0)
            settings.ysize = leadingNumber(QStringView(line).mid(at + yTag.size()));

        // The first "=" splits the line: "a=b=3" names "a" with layer 0.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // The slot is taken before the name is checked, so a refused or empty name still uses up
        // one of the eight slots, and later parts keep their numbers.
        const int part = nextPart++;
        const QString name = trimBlanks(line.left(eq));
        const int layer = leadingNumber(QStringView(line).mid(eq + 1));
        if (!isSafeFolderName(name)) {
            // A blank name ("=5") is neither used nor reported.
            if (!name.isEmpty())
                settings.refusedNames << name;
            continue;
        }
        settings.parts[part] = PartSlot{name, layer};
        order.addPart(part, layer);
    }
    settings.drawOrder = order.indices();
    return settings;
}

}  // namespace pastiche
