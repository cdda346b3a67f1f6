/*
 * Tests the two passes of text expansion and the helpers around them. Each parameterised case runs
 * an escaped string through Fixture::expand, which calls text::expandText with a fake value store
 * and an error recorder. The result is compared with the expected bytes in show() form, and the
 * recorded messages are compared in order. Standalone tests then cover the leading "@number" line,
 * wrapping, values-only mode, self-variable reads, the length and repeat limits, restoreEscapes
 * and byteClassAt.
 */
#include "text/ByteClass.h"
#include "text/ControlCodes.h"
#include "text/TextExpander.h"

#include "TextFakes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

using namespace texttest;
using text::Code;

namespace {

// Builds expected code bytes: the code's own bytes plus one or two raw argument bytes. The uint8_t
// cast keeps arguments like 255 or 0x86 as a single byte. The cases below expect a colour n as the
// byte n + 14, so \c[2] becomes 16.
std::string code(Code c) { return text::codeBytes(c); }
std::string code(Code c, int arg) { return text::codeBytes(c) + std::string(1, (char)(uint8_t)arg); }
std::string code2(Code c, int hi, int lo) { return text::codeBytes(c) + std::string{(char)(uint8_t)hi, (char)(uint8_t)lo}; }

// Readable form of an expanded text for failure messages.
std::string show(const std::string& s) {
    // Printable ASCII stays as it is, and every other byte becomes "<XX>". Code bytes and
    // Shift_JIS bytes are then visible in a failed EXPECT_EQ; for example, 0x83 prints as "<83>".
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02X>", c);
            out += buf;
        } else {
            out += (char)c;
        }
    }
    return out;
}

// Shared state for one expansion. The value ids are the store's numeric keys, and the comments
// name what each one stands for.
struct Fixture {
    FakeValues values;
    RecordingErrors errors;
    text::ExpandOptions options;
    bool testPlay = false;

    Fixture() {
        values.ints[2000005] = -3;         // V5
        values.ints[2000001] = 7;          // V1
        values.ints[2200007] = 27;         // spare set 2, index 7
        values.ints[1000043] = 43;         // map event 4, self 3
        values.ints[15000212] = 12;        // common event 2, self 12
        values.strings[15000207] = "self seven";
        values.strings[3000001] = "S1";
        values.strings[1000000000 + 3 * 1000000 + 10 * 100 + 2] = "dbtext";
        values.ints[1100000000 + 1 * 1000000 + 2 * 100 + 3] = 123;
        values.strings[1300000000 + 4 * 1000000 + 0 * 100 + 1] = "sys\\s[1]";
        // Strings for the pass-order cases.
        values.strings[3000002] = "\\v[1]";
        values.strings[3000003] = "\\c[2]red";
        values.strings[3000004] = "\\s[5]";
        values.strings[3000005] = "inner";
        values.strings[3000006] = "\\";
        // Slot 7 holds a colour code whose argument byte is 92, the backslash byte. Slot 8 holds
        // 0x86, a byte that can lead a double-byte character. Both check that argument bytes
        // inside a value are never re-read as text.
        values.strings[3000007] = code(Code::Colour, 92);
        values.strings[3000008] = code(Code::Colour, 0x86);
        // \self[3] is looked up under the running map event (4), giving id 1000043. \cself[n] uses
        // the common event (2), giving 15000212 for n = 12. The map (7) is the one the self read
        // must name.
        options.mapEvent = 4;
        options.commonEvent = 2;
        options.map = 7;
    }
    // testPlay is passed through so a test can switch whether stopped expansions report errors.
    std::string expand(const std::string& s) {
        return text::expandText(s, options, text::ExpandEnv{values, errors, testPlay});
    }
};

// errors defaults to empty, so a case without a list expects no messages at all.
struct Case {
    const char* name;
    std::string input;
    std::string expected;
    std::vector<std::string> errors = {};  // UTF-8 messages in order
};

// Lets gtest print a failing case by its name instead of a byte dump of the whole struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Expansion : public testing::TestWithParam<Case> {};

// gtest parameter names allow only letters, digits and underscores, so every other character
// becomes '_'; "colour above 200" becomes "colour_above_200".
std::string caseName(const testing::TestParamInfo<Case>& i) {
    std::string n;
    for (const char* p = i.param.name; *p; ++p) n += std::isalnum((unsigned char)*p) ? *p : '_';
    return n;
}

TEST_P(Expansion, GivesTheExpectedBytes) {
    const Case& c = GetParam();
    Fixture f;
    std::string got = f.expand(c.input);
    EXPECT_EQ(show(got), show(c.expected)) << c.name;
    EXPECT_EQ(f.errors.messages, c.errors) << c.name;
}

// The trail byte 0x5C of this character is the same byte as a backslash. These strings check that
// the expander classifies bytes before it looks for a code.
const std::string kSo = "\x83\x5c";   // katakana so: its second byte is a backslash
const std::string kZo = "\x83\x5d";   // katakana zo: its second byte is "]"

// In the missing "]" cases the value still appears. It takes the place of the code's first two
// characters, and the rest of the text is kept, so "\v[5 x" expects "-3[5 x". A database code
// lacking both ":" reports three errors in order.
INSTANTIATE_TEST_SUITE_P(
    ValueCodes, Expansion,
    testing::Values(
        Case{"normal variable", "V=\\v[5]!", "V=-3!"},
        Case{"spare variable", "\\v2[7]", "27"},
        Case{"digits stop at a blank", "\\v[5 ]", "-3"},
        Case{"self variable of the running map event", "\\self[3]", "43"},
        Case{"common self string slot", "\\cself[7]", "self seven"},
        Case{"common self integer slot", "\\cself[12]", "12"},
        Case{"user database string item", "\\udb[3:10:2]", "dbtext"},
        Case{"changeable database integer item", "\\cdb[1:2:3]", "123"},
        Case{"a database string may hold a string code", "\\sdb[4:0:1]", "sysS1"},
        Case{"string variable", "\\s[1]", "S1"},
        Case{"string variable beyond the list is empty", "[\\s[99]]", "[]"},
        Case{"unknown codes stay", "\\q[1]\\zz", "\\q[1]\\zz"},
        Case{"a trail byte backslash is no value code", kSo + "v[1]", kSo + "v[1]"},
        Case{"a real code after a trail byte backslash", kSo + "v[1]\\v[1]", kSo + "v[1]7"},
        Case{"a trail byte ] does not close the code", "\\v[1" + kZo + "]A", "7A"},
        Case{"missing ] replaces the first two characters", "\\v[5 x", "-3[5 x",
             {"エラー：\\v[の「]」が見つかりません"}},
        Case{"missing ] of a string code", "\\s[1", "S1[1", {"エラー：\\sの「]」が見つかりません"}},
        Case{"missing database separators", "\\udb[3]", "0db[3]",
             {"エラー：\\?dbの「:」が見つかりません", "エラー：\\?dbの「:」が見つかりません",
              "エラー：\\?dbの「]」が見つかりません"}}),
    caseName);

// Two-byte arguments are split into a high and a low byte, each raised by 14. "\i[12000]" expects
// 39 and 15, which is 39 × 256 + 15 = 9999. "\i[-1]" expects 10000. "\sp[70000]" expects 234 × 256
// + 96 = 60000. "\sp[0]" and "\sp[-1]" both expect 13, 13.
INSTANTIATE_TEST_SUITE_P(
    DisplayCodes, Expansion,
    testing::Values(
        Case{"colour", "\\c[2]A", code(Code::Colour, 16) + "A"},
        Case{"colour above 200", "\\c[250]", code(Code::Colour, 214), {"エラー：\\cの[]内は200以下までしか受け付けません"}},
        Case{"negative colour", "\\c[-4]", code(Code::Colour, 14)},
        Case{"font size clamped", "\\f[0]\\f[400]\\f[20]", code(Code::FontSize, 15) + code(Code::FontSize, 254) + code(Code::FontSize, 34)},
        Case{"line height", "\\m[30]", code(Code::LineHeight, 44)},
        Case{"font slot is tried before font size", "\\font[2]\\font[5]", code(Code::FontSlot, 2) + code(Code::FontSlot, 5),
             {"エラー：\\fontの[ ]内の値が0～3の範囲を超えています"}},
        Case{"narrowing bytes avoid 0 and CR", "\\-[0]\\-[13]\\-[-1]\\-[-5]\\-[3]",
             code(Code::Narrow, 255) + code(Code::Narrow, 12) + code(Code::Narrow, 255) + code(Code::Narrow, 251) +
                 code(Code::Narrow, 3)},
        Case{"speed 0 and -1 select the default", "\\sp[0]\\sp[-1]", code2(Code::Speed, 13, 13) + code2(Code::Speed, 13, 13)},
        Case{"speed capped", "\\sp[70000]\\sp[60]", code2(Code::Speed, 234 + 14, 96 + 14) + code2(Code::Speed, 14, 74)},
        Case{"negative line spacing", "\\space[-5]", code2(Code::LineSpacing, 138, 9)},
        Case{"icon numbers", "\\i[12000]\\i[-1]\\i[3]", code2(Code::Icon, 39 + 14, 15 + 14) + code2(Code::Icon, 39 + 14, 16 + 14) + code2(Code::Icon, 14, 17)},
        Case{"argument-less codes", "\\E\\N\\>\\<\\.\\!\\^<L><C><R>",
             code(Code::EdgeOn) + code(Code::EdgeOff) + code(Code::InstantOn) + code(Code::InstantOff) + code(Code::Pause) +
                 code(Code::KeyWait) + code(Code::CloseBySelf) + code(Code::AlignLeft) + code(Code::AlignCentre) +
                 code(Code::AlignRight)},
        Case{"ruby keeps the rest", "\\r[A,b]", code(Code::Ruby) + "A,b]"},
        Case{"inline picture names keep their codes", "\\img[a\\Eb.png]", code(Code::InlinePicture) + "a" + code(Code::EdgeOn) + "b.png]"},
        Case{"escaped backslash before c[1]", "\\\\c[1]", code(Code::Backslash) + "c[1]"},
        Case{"three backslashes", "\\\\\\", code(Code::Backslash) + "\\"},
        Case{"katakana so then c[1] is no colour", kSo + "c[1]\\c[1]", kSo + "c[1]" + code(Code::Colour, 15)},
        Case{"a trail byte ] does not close a display code", "\\c[2" + kZo + "]A", code(Code::Colour, 16) + "A"},
        Case{"CR never survives, LF does", "a\r\nb\r", "a\nb"},
        Case{"missing ] of a colour", "\\c[3 x", code(Code::Colour, 17) + "[3 x", {"エラー：\\cの「]」が見つかりません"}},
        Case{"missing ] of a font slot", "\\font[1", code(Code::FontSlot, 1) + "ont[1", {"エラー：\\fの「]」が見つかりません"}},
        Case{"missing ] of an icon", "\\i[4", code2(Code::Icon, 14, 18) + "[4", {"エラー：\\iの「]」が見つかりません"}}),
    caseName);

// Value codes are expanded before display codes. A string value is therefore scanned again for
// display codes, but not for value codes.
INSTANTIATE_TEST_SUITE_P(
    PassOrder, Expansion,
    testing::Values(
        // A string variable holding a variable code shows it unexpanded (that pass is over)...
        Case{"variable code inside a string", "\\s[2]", "\\v[1]"},
        // ...but a colour code inside a string variable is a colour change.
        Case{"colour code inside a string", "\\s[3]", code(Code::Colour, 16) + "red"},
        Case{"string codes inside strings", "\\s[4]", "inner"},
        // A backslash at the end of a value and the rest of the text form a code.
        Case{"a code across the end of a value", "\\s[6]s[5]", "inner"},
        // Codes already in a value keep their argument bytes: 92 is a backslash.
        Case{"argument bytes are not characters", "\\s[7]E", code(Code::Colour, 92) + "E"},
        Case{"an argument lead byte does not hide the next code", "\\s[8]\\E", code(Code::Colour, 0x86) + code(Code::EdgeOn)}),
    caseName);

} // namespace

// With leadingNumber on, a first line of "@digits" is removed and its number is stored in int
// 9000000. A line of ten digits stores 0. Over the three calls, exactly one message is expected.
// With the option off, the text is left untouched.
TEST(ExpandText, LeadingNumberLine) {
    Fixture f;
    f.options.leadingNumber = true;
    EXPECT_EQ(f.expand("@12\nHello"), "Hello");
    EXPECT_EQ(f.values.ints[9000000], 12);
    EXPECT_EQ(f.expand("@abc"), "abc");  // no LF: only the "@" goes
    EXPECT_EQ(f.expand("@1234567890\nX"), "X");
    EXPECT_EQ(f.values.ints[9000000], 0);
    EXPECT_EQ(f.errors.messages, std::vector<std::string>{"＠後に数字だけでなく、文字が入っている可能性があります"});
    f.options.leadingNumber = false;
    EXPECT_EQ(f.expand("@5\nX"), "@5\nX");
}

// The prefix and suffix go through both passes as well: "\c[1]" becomes colour byte 15, and
// "\v[1]" becomes 7.
TEST(ExpandText, WrapExpandsCodesInPrefixAndSuffix) {
    Fixture f;
    f.options.wrap = true;
    f.options.prefix = "\\c[1]";
    f.options.suffix = "\\v[1]";
    EXPECT_EQ(f.expand("x"), code(Code::Colour, 15) + "x7");
}

// valuesOnly runs only the value pass, so both the colour code and the escaped backslash stay as
// written.
TEST(ExpandText, ValuesOnlyLeavesDisplayCodesWritten) {
    Fixture f;
    f.options.valuesOnly = true;
    EXPECT_EQ(f.expand("\\v[1]\\c[2]\\\\"), "7\\c[2]\\\\");
}

// Exactly one read is expected, and it must carry options.map (7) beside the id built from the map
// event.
TEST(ExpandText, SelfVariablesReadTheStartMap) {
    Fixture f;
    f.expand("\\self[3]");
    ASSERT_EQ(f.values.reads.size(), 1u);
    EXPECT_EQ(f.values.reads[0].id, 1000043);
    EXPECT_EQ(f.values.reads[0].map, 7);
}

// The location names the colour number as written (250), not the clamped one.
TEST(ExpandText, ColourAbove200ReportsTheNumberAndWhere) {
    Fixture f;
    f.expand("\\c[250]");
    EXPECT_EQ(f.errors.locations, std::vector<std::string>{"指定色 > 250"});
    EXPECT_EQ(f.errors.details, std::vector<std::string>{"LOCATION"});
}

// A value that names itself is left unexpanded once the limit stops it. A value that doubles
// itself ends no longer than kMaxExpandedLength. Over three expand calls, three messages are
// expected in test play and none otherwise.
TEST(ExpandText, SelfNamingValuesStopAtTheLimits) {
    for (bool testPlay : {false, true}) {
        Fixture f;
        f.testPlay = testPlay;
        f.values.strings[3000001] = "\\s[1]";  // names itself
        f.values.strings[3000002] = "ab\\s[2]\\s[2]";  // doubles
        std::string once = f.expand("\\s[1]");
        EXPECT_EQ(once, "\\s[1]");
        std::string doubled = f.expand("<\\s[2]>");
        EXPECT_LE(doubled.size(), text::kMaxExpandedLength);
        // The display pass still runs after a stopped value pass.
        EXPECT_EQ(f.expand("\\s[1]\\c[1]"), "\\s[1]" + code(Code::Colour, 15));
        EXPECT_EQ(f.errors.messages.size(), testPlay ? 3u : 0u);
    }
}

// Each round adds 4000 bytes, so the result must end within 5000 bytes below the limit and never
// above it.
TEST(ExpandText, LongValuesStopAtTheLengthLimit) {
    Fixture f;
    f.values.strings[3000001] = std::string(4000, 'x') + "\\s[1]";
    std::string s = f.expand("\\s[1]");
    EXPECT_LE(s.size(), text::kMaxExpandedLength);
    EXPECT_GT(s.size(), text::kMaxExpandedLength - 5000);
}

// An expand followed by restoreEscapes gives the source back for these argument-less codes and
// openers.
TEST(RestoreEscapes, TurnsArgumentLessCodesBack) {
    Fixture f;
    const std::string source = "\\\\\\E\\N\\r[\\>\\<\\.\\!\\^\\img[";
    EXPECT_EQ(text::restoreEscapes(f.expand(source)), source);
    // Codes with arguments stay; their argument bytes are never read as codes:
    // "\font[1]" is the bytes 01 11 01, and the LF after it stays an LF.
    const std::string slot = f.expand("\\font[1]\n\\c[2]");
    EXPECT_EQ(text::restoreEscapes(slot), slot);
    EXPECT_EQ(text::restoreEscapes("a\x01"), "a\x01");  // a cut-off code stays
}

// Class 0 is a single byte, 1 is a first byte and 2 is a second byte. A lead byte counts as 1 even
// when no valid trail follows, as 0x81 before LF shows. Positions outside the string give 0.
TEST(ByteClassAt, ReportsSingleFirstAndSecondBytes) {
    const std::string s = "a" + kSo + "\\" + "\x81" + "\n" + "\x95";
    // a   83 5C   \   81 (no valid trail: LF)   LF   95 (at the end)
    const int expected[] = {0, 1, 2, 0, 1, 0, 1};
    for (int i = 0; i < (int)s.size(); ++i) EXPECT_EQ(text::byteClassAt(s, i), expected[i]) << i;
    EXPECT_EQ(text::byteClassAt(s, (int)s.size()), 0);
    EXPECT_EQ(text::byteClassAt(s, 100), 0);
    EXPECT_EQ(text::byteClassAt(s, -1), 0);
    // 0x7F is never a second byte.
    EXPECT_EQ(text::byteClassAt("\x81\x7f\\", 1), 0);
    EXPECT_EQ(text::byteClassAt("\x81\x7f\\", 2), 0);
}
