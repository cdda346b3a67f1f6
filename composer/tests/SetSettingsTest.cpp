/*
 * Tests the set-settings parser and its helpers. parseSettings reads part lines into eight slots
 * plus Xsize and Ysize, and DrawOrder turns slot layers into the order in which layer images are
 * drawn. Small functions set the sheet size rules, random picks, atoi-like numbers and which
 * folder names count as safe. Most tests are parameter tables in which each row names its input
 * and the expected parts, sizes or order. Any slot a row does not list must be unused.
 */
#include "SetSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

namespace pastiche {
namespace {

SetSettings parse(const std::string& text)
{
    // A string stream lets each case feed parseSettings raw bytes, including bytes that are not
    // UTF-8.
    std::istringstream in(text);
    return parseSettings(in);
}

struct UsedPart {
    int slot;
    QString name;
    int layer;
};

struct ParseCase {
    const char* title;
    std::string text;
    std::vector<UsedPart> parts;   // every other slot is unused
    int xsize;
    int ysize;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.title; }

class ParseSettings : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseSettings, ReadsPartsAndSizes)
{
    const ParseCase& c = GetParam();
    const SetSettings s = parse(c.text);
    // Slots start as unused and the loop marks the ones the case lists, so the second loop also
    // checks that every other slot stays unused.
    std::vector<bool> expectedUsed(kPartCount, false);
    for (const UsedPart& p : c.parts) {
        ASSERT_LT(p.slot, kPartCount);
        expectedUsed[p.slot] = true;
        EXPECT_EQ(s.parts[p.slot].name, p.name) << "slot " << p.slot;
        EXPECT_EQ(s.parts[p.slot].layer, p.layer) << "slot " << p.slot;
    }
    for (int slot = 0; slot < kPartCount; ++slot)
        EXPECT_EQ(s.parts[slot].used(), expectedUsed[slot]) << "slot " << slot;
    EXPECT_EQ(s.xsize, c.xsize);
    EXPECT_EQ(s.ysize, c.ysize);
}

// 5000 characters, far past the 255-character lines that the case title refers to.
const std::string kLongName(5000, 'a');

// Notable rows: a size may follow a part on the same line, and the later value wins. Reading stops
// after the eighth part line, so any later Xsize is ignored. An empty name or a refused name still
// takes its slot, which is why 体 lands in slot 6.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseSettings,
    testing::Values(
        ParseCase{"part lines in file order", "頭=2\n体=1\n", {{0, "頭", 2}, {1, "体", 1}}, 0, 0},
        ParseCase{"comment lines are ignored whole",
                  "#頭=2\n# Xsize:50\n体=1\n", {{0, "体", 1}}, 0, 0},
        ParseCase{"sizes on their own lines", "Xsize:96\nYsize:128\n", {}, 96, 128},
        ParseCase{"both sizes on one line", "Xsize:64 Ysize:48\n", {}, 64, 48},
        ParseCase{"a part and a size on one line (the later size wins)",
                  "Xsize:64\n頭=3 Xsize:32\n", {{0, "頭", 3}}, 32, 0},
        ParseCase{"reading stops after the eighth part line",
                  "a=1\nb=2\nc=3\nd=4\ne=5\nf=6\ng=7\nh=8\ni=9\nXsize:10\nYsize:10\n",
                  {{0, "a", 1}, {1, "b", 2}, {2, "c", 3}, {3, "d", 4},
                   {4, "e", 5}, {5, "f", 6}, {6, "g", 7}, {7, "h", 8}},
                  0, 0},
        ParseCase{"sizes before the eighth part line count",
                  "Xsize:10\na=1\nb=1\nc=1\nd=1\ne=1\nf=1\ng=1\nh=1 Ysize:20\n",
                  {{0, "a", 1}, {1, "b", 1}, {2, "c", 1}, {3, "d", 1},
                   {4, "e", 1}, {5, "f", 1}, {6, "g", 1}, {7, "h", 1}},
                  10, 20},
        ParseCase{"Windows line ends, byte order mark, no final line end",
                  "\xEF\xBB\xBF頭=1\r\nXsize:20\r\nYsize:30", {{0, "頭", 1}}, 20, 30},
        ParseCase{"Shift-JIS part names", "\x93\xaa=1\n\x8f\xe3\x94\xbc\x90\x67=2\n",
                  {{0, "頭", 1}, {1, "上半身", 2}}, 0, 0},
        // "ﾃｩ" in Shift-JIS is C3 A9, which alone would be a valid UTF-8 "é":
        // the encoding is decided for the whole file.
        ParseCase{"a Shift-JIS line that looks like UTF-8", "\xc3\xa9=1\n\x93\xaa=2\n",
                  {{0, "ﾃｩ", 1}, {1, "頭", 2}}, 0, 0},
        ParseCase{"a UTF-8 file stays UTF-8", "é=1\n頭=2\n", {{0, "é", 1}, {1, "頭", 2}}, 0, 0},
        // 0x5C, a backslash in ASCII, is the second byte of "表" and "ソ".
        ParseCase{"Shift-JIS trail bytes are not separators", "\x95\x5c=1\n\x83\x5c=2\n",
                  {{0, "表", 1}, {1, "ソ", 2}}, 0, 0},
        ParseCase{"blanks around name and number", " 頭 = 5 \n\t体\t=\t-2\n",
                  {{0, "頭", 5}, {1, "体", -2}}, 0, 0},
        ParseCase{"numbers are read like atoi",
                  "頭=abc\n体=7th\nXsize:\nYsize: 12px\n", {{0, "頭", 0}, {1, "体", 7}}, 0, 12},
        ParseCase{"huge numbers are clamped",
                  "頭=99999999999999999999\nXsize:-99999999999\n", {{0, "頭", INT_MAX}}, INT_MIN, 0},
        ParseCase{"only the first '=' splits", "頭=1=2\n", {{0, "頭", 1}}, 0, 0},
        ParseCase{"lines longer than 255 characters",
                  "# " + std::string(1000, 'x') + "\n" + kLongName + "=4\n",
                  {{0, QString::fromStdString(kLongName), 4}}, 0, 0},
        ParseCase{"an empty name takes a slot but leaves it unused", "=3\n体=1\n", {{1, "体", 1}}, 0, 0},
        ParseCase{"names that leave the set folder are refused, their slots unused",
                  "../up=1\na/b=2\n..=3\nc\\d=4\n.=5\n/abs=6\n体=7\n", {{6, "体", 7}}, 0, 0},
        ParseCase{"an empty file", "", {}, 0, 0},
        ParseCase{"a line without '=' or size is ignored", "頭\n体=1\n", {{0, "体", 1}}, 0, 0}));

TEST(ParseSettings, RefusedNamesAreReported)
{
    const SetSettings s = parse("../up=1\n体=2\nx/y=3\n=4\n");
    // Only names that leave the folder are reported. The empty name in "=4" takes a slot but is
    // not listed.
    EXPECT_EQ(s.refusedNames, (QStringList{"../up", "x/y"}));
}

TEST(ParseSettings, SizeTagsAreCaseSensitive)
{
    // Tags in the wrong case are ignored entirely, so both sizes stay 0.
    const SetSettings s = parse("xsize:10\nYSIZE:10\n");
    EXPECT_EQ(s.xsize, 0);
    EXPECT_EQ(s.ysize, 0);
}

struct OrderCase {
    const char* title;
    std::vector<std::pair<int, int>> parts;   // (slot, layer) in file order
    std::vector<int> expected;                // layer image indices, first drawn first
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.title; }

class DrawOrderTable : public testing::TestWithParam<OrderCase> {};

TEST_P(DrawOrderTable, Builds)
{
    // Parts are added in file order. indices() gives back layers as their slot number and main
    // images as the slot plus 8, first drawn first.
    DrawOrder order;
    for (auto [slot, layer] : GetParam().parts)
        order.addPart(slot, layer);
    EXPECT_EQ(order.indices(), GetParam().expected);
}

// Worked: layers 5, 1 and 3 for slots 0, 1 and 2 give the back layers 0, 2, 1 (highest first) and
// then the mains 9, 10, 8 (layers 1, 3, 5).
INSTANTIATE_TEST_SUITE_P(
    Table, DrawOrderTable,
    testing::Values(
        // Back layers first (highest layer first), then main images upwards.
        OrderCase{"distinct layers", {{0, 1}, {1, 2}}, {1, 0, 8, 9}},
        OrderCase{"file order does not matter for distinct layers", {{0, 5}, {1, 1}, {2, 3}},
                  {0, 2, 1, 9, 10, 8}},
        // Equal layers: the later main image goes below, the later back layer above.
        OrderCase{"two equal layers", {{0, 1}, {1, 1}}, {0, 1, 9, 8}},
        OrderCase{"three equal layers", {{0, 0}, {1, 0}, {2, 0}}, {0, 1, 2, 10, 9, 8}},
        // Layer -1 gives back key 0 and layer 0 gives back key -1: main and
        // back keys can meet, and the same insertion rules hold.
        OrderCase{"negative layers meeting back keys", {{0, -1}, {1, 0}}, {8, 1, 9, 0}},
        OrderCase{"extreme layers do not overflow", {{0, INT_MAX}, {1, INT_MIN}}, {9, 0, 8, 1}}));

TEST(DrawOrderTable, UnusedSlotsAreLeftOut)
{
    // The refused ".." still takes slot 1, so b sits in slot 2, and slot 1 never appears in the
    // order.
    const SetSettings s = parse("a=1\n..=1\nb=1\n");
    EXPECT_EQ(s.drawOrder, (std::vector<int>{0, 2, 10, 8}));
}

TEST(SheetSize, DoubleSizeAndUsability)
{
    struct Case {
        int x, y;
        bool doubled, usable;
    };
    // In these rows double size is wanted exactly when both sides are below 128, zero and negative
    // sizes included. A size is usable when both sides lie from 1 to 8192.
    const Case cases[] = {
        {96, 128, false, true},   // Ysize is not below 128
        {96, 96, true, true},     {127, 127, true, true},   {128, 64, false, true},
        {0, 0, true, false},      {-1, 10, true, false},    {10, 0, true, false},
        {8192, 8192, false, true}, {8193, 1, false, false}, {1, 100000, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wantsDoubleSize(c.x, c.y), c.doubled) << c.x << " x " << c.y;
        EXPECT_EQ(sheetSizeUsable(c.x, c.y), c.usable) << c.x << " x " << c.y;
    }
}

TEST(RandomSelection, TwoEntriesAlwaysPickTheOnlyFile)
{
    // With two entries, every value of r, from 0 up to 0xFFFFFFFF, picks entry 1 and never entry
    // 0.
    for (std::uint32_t r : {0u, 1u, 2u, 3u, 12345u, 0xFFFFFFFEu, 0xFFFFFFFFu})
        EXPECT_EQ(randomSelection(r, 2), 1) << r;
}

TEST(RandomSelection, NeverNoneAndEntryOneTwiceAsLikely)
{
    const int count = 4;
    std::vector<int> hits(count, 0);
    for (std::uint32_t r = 0; r < 4000; ++r)
        ++hits[randomSelection(r, count)];
    // Worked: over 4000 consecutive values, entry 0 is never chosen and entry 1 gets twice the
    // share of entries 2 and 3.
    EXPECT_EQ(hits, (std::vector<int>{0, 2000, 1000, 1000}));
    EXPECT_EQ(randomSelection(7, 1), 0);   // a list of only "[ なし ]" stays put
}

TEST(LeadingNumber, ReadsLikeAtoi)
{
    // Leading blanks are skipped, a sign must touch its digits, and reading stops at the first
    // non-digit. Out-of-range values clamp to INT_MAX or INT_MIN.
    const std::pair<const char*, int> cases[] = {
        {"12", 12},   {"  -7x", -7},  {"+3", 3},    {"", 0},        {"x1", 0},
        {"- 1", 0},   {"\t\r 42", 42}, {"2147483647", INT_MAX},     {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},      {"-99999999999999999999999", INT_MIN},
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(leadingNumber(QString::fromUtf8(text)), value) << text;
}

TEST(SafeFolderName, RefusesEscapes)
{
    // Empty, ".", "..", and any name with a slash or backslash are refused. Dots inside a longer
    // name or at its start are allowed.
    const std::pair<const char*, bool> cases[] = {
        {"頭", true},  {"a..b", true}, {"...", true}, {".hidden", true}, {"", false},
        {".", false},  {"..", false},  {"a/b", false}, {"a\\b", false},  {"/", false},
    };
    for (auto [name, safe] : cases)
        EXPECT_EQ(isSafeFolderName(QString::fromUtf8(name)), safe) << name;
    // A name made of a single NUL character is refused too.
    EXPECT_FALSE(isSafeFolderName(QString(QChar(0))));
}

}  // namespace
}  // namespace pastiche
