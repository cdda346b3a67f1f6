/*
 * Checks the CP932 and UTF-8 conversions in kit: decodeCp932 returns the text with a validity
 * flag, cp932ToUtf8 and utf8ToCp932 convert whole strings, and cp932CodePoint and isValidUtf8 work
 * on single characters and byte strings.
 */
#include "kit/Encoding.h"

#include <gtest/gtest.h>

namespace {

// A 0x5C trail byte must stay part of its two-byte character and must not be read as a backslash.
TEST(Encoding, Cp932RoundTripsJapaneseText) {
    // "ソース表示" (ソ = 83 5C, 表 = 95 5C: both with a 0x5C trail byte).
    std::string cp = "\x83\x5c\x81\x5b\x83\x58\x95\x5c\x8e\xa6";
    auto d = kit::decodeCp932(cp);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.text, "\xe3\x82\xbd\xe3\x83\xbc\xe3\x82\xb9\xe8\xa1\xa8\xe7\xa4\xba");
    EXPECT_EQ(kit::utf8ToCp932(d.text), cp);
}

// Both ASCII characters map to themselves in both directions.
TEST(Encoding, BackslashAndTildeStayAscii) {
    EXPECT_EQ(kit::cp932ToUtf8("a\\b~"), "a\\b~");
    EXPECT_EQ(kit::utf8ToCp932("a\\b~"), "a\\b~");
}

TEST(Encoding, HalfWidthKatakana) {
    EXPECT_EQ(kit::cp932ToUtf8("\xb1"), "\xef\xbd\xb1");  // ｱ
}

TEST(Encoding, InvalidBytesAreMarked) {
    auto d = kit::decodeCp932("A\x81");  // lead byte without trail
    EXPECT_FALSE(d.valid);
    EXPECT_EQ(d.text, "A\xef\xbf\xbd");
    // ok starts true so that the test can see utf8ToCp932 clear it; a character with no CP932 form
    // becomes "?".
    bool ok = true;
    EXPECT_EQ(kit::utf8ToCp932("\xf0\x9f\x98\x80x", &ok), "?x");  // an emoji has no CP932 form
    EXPECT_FALSE(ok);
}

TEST(Encoding, CodePoints) {
    EXPECT_EQ(kit::cp932CodePoint(0x82A0), U'\u3042');
    EXPECT_EQ(kit::cp932CodePoint('A'), U'A');
    // A lead byte followed by 0x00 is not a character and gives U+FFFD. A truncated sequence and
    // an overlong form are both invalid UTF-8.
    EXPECT_EQ(kit::cp932CodePoint(0x8100), 0xFFFDu);
    EXPECT_TRUE(kit::isValidUtf8("\xe3\x81\x82"));
    EXPECT_FALSE(kit::isValidUtf8("\xe3\x81"));
    EXPECT_FALSE(kit::isValidUtf8("\xc0\x80"));
}

} // namespace
