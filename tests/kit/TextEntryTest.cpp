// One-line text entries: typing, editing by character, ending, and the bounds.
#include "kit/Encoding.h"
#include "kit/KeyCodes.h"
#include "kit/TextEntries.h"

#include <gtest/gtest.h>

namespace {

using kit::TextEntries;
using kit::TextEntryState;

// Builds one frame of input: the typed UTF-8 text and the key presses go into a single
// DeviceState, so each call is one feed of the entries.
void feed(TextEntries& e, const std::string& utf8, std::vector<uint8_t> keys = {}) {
    kit::DeviceState d;
    d.typed = utf8;
    d.keyPresses = std::move(keys);
    e.feed(d);
}

// Entries hold CP932 bytes, and converting them back to UTF-8 lets the checks be written as plain
// literals.
std::string text(const TextEntries& e, int h) { return kit::cp932ToUtf8(e.text(h)); }

TEST(TextEntries, TypingStopsAtTheLengthWithoutSplittingACharacter) {
    TextEntries e;
    const int h = e.create(5, false, 16);
    e.setActive(h);
    feed(e, "aあいう");  // 1 + 2 + 2 + 2 bytes: the third character would not fit whole
    EXPECT_EQ(text(e, h), "aあい");
    // The entry is full at five bytes, so even a one-byte character is refused.
    feed(e, "b");
    EXPECT_EQ(text(e, h), "aあい");
    // Backspace takes the whole two-byte い and leaves three bytes, so b and c then fill the five
    // again.
    feed(e, "", {kit::key::Back});
    feed(e, "bc");
    EXPECT_EQ(text(e, h), "aあbc");
}

TEST(TextEntries, EditsByCharacterAroundTheCursor) {
    TextEntries e;
    const int h = e.create(64, false, 16);
    e.setActive(h);
    feed(e, "ソxか\t\n");  // control characters are not typed
    EXPECT_EQ(text(e, h), "ソxか");
    // From the end, two Lefts step over か and x, and Backspace removes ソ before the cursor, which
    // leaves the cursor at byte 0.
    feed(e, "", {kit::key::Left, kit::key::Left, kit::key::Back});
    EXPECT_EQ(text(e, h), "xか");
    EXPECT_EQ(e.cursor(h), 0);
    // Delete removes the x after the cursor, so only か is left.
    feed(e, "", {kit::key::Delete, kit::key::End, kit::key::Left});
    EXPECT_EQ(e.cursor(h), 0);  // "か" is two bytes: one step back from the end
    // The cursor is already at 0, so A goes in and Home then moves back before it, and B lands in
    // front. Typed text is taken before the keys of the same feed.
    feed(e, "A", {kit::key::Home});
    feed(e, "B");
    EXPECT_EQ(text(e, h), "BAか");
    EXPECT_EQ(e.state(h), TextEntryState::Typing);
    // Return and Backspace come in one feed: Return ends the entry and the later Backspace is
    // ignored.
    feed(e, "", {kit::key::Return, kit::key::Back});
    EXPECT_EQ(e.state(h), TextEntryState::Finished);
    EXPECT_EQ(text(e, h), "BAか");  // nothing after the end counts
}

TEST(TextEntries, EscapeCancelsOnlyWhenAllowed) {
    TextEntries e;
    const int locked = e.create(8, false, 16), open = e.create(8, true, 16);
    e.setActive(locked);
    feed(e, "", {kit::key::Escape});
    EXPECT_EQ(e.state(locked), TextEntryState::Typing);
    e.setActive(open);
    feed(e, "", {kit::key::Escape});
    EXPECT_EQ(e.state(open), TextEntryState::Cancelled);
}

TEST(TextEntries, OnlyTheActiveEntryTypesAndNothingWaitsForOne) {
    TextEntries e;
    const int a = e.create(8, false, 16), b = e.create(8, false, 16);
    // No entry is active yet, so this text goes into none of them.
    feed(e, "lost");
    e.setActive(b);
    feed(e, "b");
    EXPECT_EQ(text(e, a), "");
    EXPECT_EQ(text(e, b), "b");
    // Closing the active entry leaves none active, and its handle then reads as Missing.
    e.close(b);
    EXPECT_EQ(e.active(), 0);
    EXPECT_EQ(e.state(b), TextEntryState::Missing);
}

TEST(TextEntries, TwentyAtOnceAndHandlesAreNeverReused) {
    TextEntries e;
    std::vector<int> handles;
    for (int i = 0; i < TextEntries::kMaxOpen; ++i) handles.push_back(e.create(1, false, 16));
    // Once kMaxOpen entries are open, create fails with -1.
    EXPECT_EQ(e.create(1, false, 16), -1);
    e.close(handles[3]);
    const int next = e.create(1, false, 16);
    // Closing one makes room for another, yet the new handle is larger than every earlier one.
    EXPECT_GT(next, handles.back());
    // Lengths are limited to 1 .. 1024 bytes.
    e.close(next);
    // A negative length is raised to the one-byte minimum, so only x fits.
    const int tiny = e.create(-5, false, 16);
    e.setActive(tiny);
    feed(e, "xyz");
    EXPECT_EQ(text(e, tiny), "x");
}

TEST(TextEntries, PresetTextIsCutAtACharacter) {
    TextEntries e;
    const int h = e.create(3, false, 16);
    e.setText(h, kit::utf8ToCp932("aいう"));
    EXPECT_EQ(text(e, h), "aい");
    // The cursor counts bytes: a and い make three, and it rests at the end of the preset text.
    EXPECT_EQ(e.cursor(h), 3);
}

// cp932CutLength gives the longest prefix within the limit that ends on a character boundary.
TEST(TextEntries, CutLengthsKeepWholeCharacters) {
    const std::string s = kit::utf8ToCp932("aあb");  // 61 82 A0 62
    EXPECT_EQ(kit::cp932CutLength(s, 0), 0u);
    EXPECT_EQ(kit::cp932CutLength(s, 1), 1u);
    // Two bytes would end inside あ (82 A0), so the cut falls back to one.
    EXPECT_EQ(kit::cp932CutLength(s, 2), 1u);
    EXPECT_EQ(kit::cp932CutLength(s, 3), 3u);
    EXPECT_EQ(kit::cp932CutLength(s, 100), 4u);
    EXPECT_EQ(kit::cp932CutLength("a\x82", 5), 2u);  // a lone lead byte at the end stays
}

} // namespace
