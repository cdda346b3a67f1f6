/*
 * Tests the message and choice windows through a WindowHarness that steps frames for fake event
 * owners. Each owner holds a command list, a program counter, a waiting flag and results keyed by
 * indent. The tests cover gradual text, closing by key or command, queueing between owners, choice
 * cursor moves, cancel and side-key results, and the mouse. They also cover window graphics from
 * the database, the icon table and the sixteen-pixel layout.
 */
#include "text/IconTable.h"

#include "WindowHarness.h"

#include <gtest/gtest.h>

using namespace texttest;

namespace {

class Windows : public testing::Test {
protected:
    // Every test in this fixture starts with a play cycle already begun.
    Windows() { h.startPlayCycle(); }
    // Frames until the message window's text is complete (at most 200).
    int framesUntilComplete(FakeOwner& o) {
        // Stops at 200 frames so that a window which never completes cannot hang the test.
        int n = 0;
        while (!h.messages.messageWindow().complete() && n < 200) {
            h.frame({&o});
            ++n;
        }
        return n;
    }
    WindowHarness h;
};

TEST_F(Windows, MessageOpensShowsGraduallyAndClosesOnANewConfirm) {
    FakeOwner o;
    // The trailing command 0 gives the owner a next command, so pc 1 shows that the message
    // command has finished.
    o.list = {message("ABCDEFGHIJKL"), command(0, {}, {})};
    h.frame({&o});
    EXPECT_TRUE(h.messages.messageOpen());
    EXPECT_TRUE(o.waiting);
    EXPECT_EQ(h.messages.messageWindow().startDelay(), 1);  // the window start delay
    h.frame({&o});  // the delay runs out; nothing else happens
    EXPECT_EQ(h.messages.messageWindow().block().progress, 0.0);
    // Message speed 120: 4 bytes a frame, 12 bytes in three frames.
    EXPECT_EQ(framesUntilComplete(o), 3);
    h.frame({&o});
    EXPECT_TRUE(h.messages.messageWindow().showingCursor());
    // A key held from before is no new press.
    h.in.confirm.held = true;
    h.frame({&o});
    EXPECT_TRUE(h.messages.messageOpen());
    // A fresh press closes the complete message and releases the owner, whose pc moves past the
    // message.
    h.press(h.in.confirm);
    h.frame({&o});
    EXPECT_FALSE(h.messages.messageOpen());
    EXPECT_FALSE(o.waiting);
    EXPECT_EQ(o.pc, 1u);
    EXPECT_EQ(utf8(h.messages.lastMessage()), "ABCDEFGHIJKL");
}

TEST_F(Windows, ASecondMessageWaitsForTheFirst) {
    FakeOwner a, b;
    a.list = {message("first")};
    b.list = {message("second")};
    h.frame({&a, &b});
    EXPECT_EQ(utf8(h.messages.state().messageText), "first");
    EXPECT_EQ(b.pc, 0u);  // b's command runs again next frame
    framesUntilComplete(a);
    h.press(h.in.cancel);  // cancel closes a message too
    h.frame({&a, &b});
    EXPECT_EQ(b.pc, 0u);   // it ran before the window closed
    h.frame({&a, &b});
    EXPECT_EQ(b.pc, 1u);
    EXPECT_EQ(utf8(h.messages.state().messageText), "second");
}

TEST_F(Windows, TheSameTextTwiceStartsFromTheBeginning) {
    FakeOwner o;
    // Two identical messages in a row: the second must reset the window's progress rather than
    // count as already shown.
    o.list = {message("same"), message("same")};
    h.frame({&o});
    framesUntilComplete(o);
    h.press(h.in.confirm);
    // The press and two frames close the first message and bring up the second.
    h.frame({&o});
    h.frame({&o});
    ASSERT_TRUE(h.messages.messageOpen());
    EXPECT_FALSE(h.messages.messageWindow().complete());
}

TEST_F(Windows, AnEmptyMessageStillOpensAndWaits) {
    FakeOwner o;
    o.list = {message("")};
    h.frames(10, {&o});
    EXPECT_TRUE(h.messages.messageOpen());
    // An empty text is stored as a single space.
    EXPECT_EQ(h.messages.state().messageText, " ");
    EXPECT_TRUE(o.waiting);
}

TEST_F(Windows, CloseBySelfAndKeyWait) {
    FakeOwner o;
    o.list = {message("AB\\!CD\\^")};
    h.frame({&o});
    h.frames(5, {&o});
    // Stopped at the key wait: the cursor shows, the text is not complete.
    EXPECT_TRUE(h.messages.messageWindow().block().waitingForKey);
    EXPECT_TRUE(h.messages.messageWindow().showingCursor());
    EXPECT_FALSE(h.messages.messageWindow().complete());
    h.press(h.in.confirm);
    h.frame({&o});
    EXPECT_TRUE(h.messages.messageOpen());  // the key only released the wait
    h.frames(5, {&o});
    EXPECT_FALSE(h.messages.messageOpen());  // "\^" closed it without a key
    EXPECT_FALSE(o.waiting);
}

TEST_F(Windows, CloseMessageCommand) {
    FakeOwner shower, closer;
    shower.list = {message("long text that never completes in time")};
    h.frame({&shower});
    // Command 105 from a second owner closes the message that the first owner is waiting on.
    closer.list = {command(105, {}, {})};
    h.frame({&closer});  // the window start delay runs out first
    h.frame();
    EXPECT_FALSE(h.messages.messageOpen());
    EXPECT_FALSE(shower.waiting);
    // The close request is cleared once it has been acted on.
    EXPECT_FALSE(h.messages.state().closeRequest);
}

TEST_F(Windows, LeadingNumberAndPrefixAndSuffix) {
    // String variables 9900026 and 9900027 are put before and after the message text.
    h.values.strings[9900026] = sj("[");
    h.values.strings[9900027] = sj("]");
    FakeOwner o;
    // The leading "@7" line stores 7 in int variable 9000000 and is not shown.
    o.list = {message("@7\nHi")};
    h.frame({&o});
    EXPECT_EQ(h.values.ints[9000000], 7);
    EXPECT_EQ(utf8(h.messages.state().messageText), "[Hi]");
}

// --- choices ---

struct ChoiceRun {
    FakeOwner owner;
    WindowHarness& h;
    // Sets the indent that keys the result and follows with command 0. It then steps frames until
    // the window is active and its opening delay is gone, capping each wait at 10 frames, and adds
    // one more frame.
    explicit ChoiceRun(WindowHarness& harness, data::EventCommand c, uint8_t indent = 3) : h(harness) {
        c.indent = indent;
        owner.list = {c, command(0, {}, {})};
        h.frame({&owner});
        for (int i = 0; i < 10 && !h.messages.choiceWindow().active(); ++i) h.frame({&owner});
        // Past the opening delay.
        for (int i = 0; i < 10 && h.messages.choiceWindow().openingDelay() > 0; ++i) h.frame({&owner});
        h.frame({&owner});
    }
    // Presses the one button of the input state chosen by the member pointer, then steps one
    // frame.
    void key(core::ButtonState core::InputState::*b) {
        h.press(h.in.*b);
        h.frame({&owner});
    }
    void pulse(int direction) {
        // Directions as the tests use them: 8 moves up, 2 moves down.
        h.in.pulse4 = direction;
        h.frame({&owner});
    }
    int selection() const { return h.messages.choiceWindow().selection(); }
    int result() const {
        auto it = owner.results.find(3);
        // -999 means there is no result yet.
        return it == owner.results.end() ? -999 : it->second;
    }
};

TEST_F(Windows, CursorWrapsAndConfirmGivesLinePlusTwo) {
    ChoiceRun r(h, choices({"A", "B", "C"}, 1));
    ASSERT_TRUE(h.messages.choiceWindow().open());
    EXPECT_TRUE(r.owner.waiting);
    // cursorLine follows the selection while the window is open and reads -1 once it has closed
    // and a frame has passed.
    EXPECT_EQ(h.messages.cursorLine(), 0);
    r.pulse(8);
    EXPECT_EQ(r.selection(), 2);  // up from the first line wraps to the last
    r.pulse(2);
    EXPECT_EQ(r.selection(), 0);
    r.pulse(2);
    EXPECT_EQ(h.messages.cursorLine(), 1);
    r.key(&core::InputState::confirm);
    EXPECT_EQ(r.result(), 3);
    EXPECT_FALSE(r.owner.waiting);
    EXPECT_FALSE(h.messages.choiceWindow().open());
    h.frame();
    EXPECT_EQ(h.messages.cursorLine(), -1);
    // Sounds as values: cursor moves then the decision (none set: -1 is never played).
    EXPECT_TRUE(h.sounds.played.empty());
}

TEST_F(Windows, ChoiceSoundsAreTheSystemVariables) {
    // With the three sound variables set, a move, a confirm and a cancel play 5, 4 and 6 in that
    // order.
    h.values.sys(text::SvDecisionSound) = 4;
    h.values.sys(text::SvCursorSound) = 5;
    h.values.sys(text::SvCancelSound) = 6;
    {
        ChoiceRun r(h, choices({"A", "B"}, 0));
        r.pulse(2);
        r.key(&core::InputState::confirm);
    }
    {
        ChoiceRun r(h, choices({"A", "B"}, 0));
        r.key(&core::InputState::cancel);
    }
    EXPECT_EQ(h.sounds.played, (std::vector<int>{5, 4, 6}));
}

TEST_F(Windows, CancelNibbles) {
    struct Case {
        int nibble;
        int result;  // after the cancel key; -999: still open
    };
    // Nibble 1 makes cancel do nothing and leaves the window open; 0 gives 0, and every other
    // nibble tried is returned as the result.
    for (const Case& c : std::vector<Case>{{1, -999}, {0, 0}, {2, 2}, {4, 4}, {15, 15}}) {
        ChoiceRun r(h, choices({"A", "B", "C"}, c.nibble));
        r.key(&core::InputState::cancel);
        EXPECT_EQ(r.result(), c.result) << c.nibble;
        if (c.result == -999) {
            EXPECT_TRUE(h.messages.choiceWindow().open());
            // Confirms to close the window left open before the next case.
            r.key(&core::InputState::confirm);
        }
    }
}

TEST_F(Windows, LeftAndRightKeyOptions) {
    {
        // The third argument enables the side keys: 1 lets left give 100, and 2 lets right give
        // 101.
        ChoiceRun r(h, choices({"A", "B"}, 1, 1));
        r.key(&core::InputState::right);  // not enabled
        EXPECT_EQ(r.result(), -999);
        r.key(&core::InputState::left);
        EXPECT_EQ(r.result(), 100);
    }
    {
        ChoiceRun r(h, choices({"A", "B"}, 1, 2));
        r.key(&core::InputState::right);
        EXPECT_EQ(r.result(), 101);
    }
}

TEST_F(Windows, EmptyChoicesOccupyNoLineAndAreSkipped) {
    // An empty text takes no height, and the cursor jumps over it in both directions.
    ChoiceRun r(h, choices({"A", "", "C"}, 1));
    const text::TextBlock& b = h.messages.choiceWindow().block();
    EXPECT_EQ(b.lineHeights[1], 0);
    r.pulse(2);
    EXPECT_EQ(r.selection(), 2);
    r.pulse(2);
    EXPECT_EQ(r.selection(), 0);
    r.pulse(8);
    EXPECT_EQ(r.selection(), 2);
}

TEST_F(Windows, InitialCursorLineAppliesOnceAndSkipsEmptyLines) {
    h.values.sys(text::SvInitialCursorLine) = 1;
    {
        ChoiceRun r(h, choices({"A", "", "C"}, 1));
        EXPECT_EQ(r.selection(), 2);
        EXPECT_EQ(h.values.sys(text::SvInitialCursorLine), 0);
        r.key(&core::InputState::confirm);
    }
    h.values.sys(text::SvInitialCursorLine) = 9;  // clamped to the last line
    ChoiceRun r(h, choices({"A", "B"}, 1));
    EXPECT_EQ(r.selection(), 1);
}

TEST_F(Windows, NoChoicesGiveTheCancelResultAtOnce) {
    FakeOwner o;
    // When every line is empty, the command ends at once with cancel result 0 and no window.
    auto c = choices({"", ""}, 0);
    c.indent = 3;
    o.list = {c};
    h.frame({&o});
    EXPECT_EQ(o.results[3], 0);
    EXPECT_FALSE(o.waiting);
    EXPECT_FALSE(h.messages.choiceWindow().open());
    EXPECT_EQ(o.pc, 1u);
}

TEST_F(Windows, StopChoiceInput) {
    {
        ChoiceRun r(h, choices({"A", "B"}, 1, 4));
        FakeOwner stopper;
        stopper.list = {command(104, {}, {})};
        // Command 104 from another owner ends the input without a key.
        h.frame({&stopper});
        EXPECT_EQ(r.result(), 102);  // option bit 2: line 100
    }
    {
        ChoiceRun r(h, choices({"A", "B"}, 1));
        r.pulse(2);
        FakeOwner stopper;
        stopper.list = {command(104, {}, {})};
        h.frame({&stopper});
        EXPECT_EQ(r.result(), 3);  // the line under the cursor
    }
}

TEST_F(Windows, AtMostTenChoices) {
    std::vector<std::string> many;
    for (int i = 0; i < 15; ++i) many.push_back(std::string(1, (char)('A' + i)));
    ChoiceRun r(h, choices(many, 1, 0, 15));
    EXPECT_EQ(h.messages.state().choiceCount, 10);
    r.pulse(8);
    EXPECT_EQ(r.selection(), 9);
    EXPECT_EQ(utf8(h.messages.choiceString(9)), "J");
    EXPECT_EQ(h.messages.choiceString(10), "");
}

TEST_F(Windows, MessageWithChoicesWaitsForTheTextAndClosesTogether) {
    FakeOwner o;
    auto c = choices({"yes", "no"}, 1);
    c.indent = 2;
    o.list = {message("Question?"), c, command(0, {}, {})};
    h.frame({&o});
    EXPECT_EQ(o.pc, 2u);  // the choices command was taken with the message
    EXPECT_TRUE(h.messages.state().choicesWithMessage);
    // The choice window does not open before the text is complete.
    while (!h.messages.messageWindow().complete()) {
        EXPECT_FALSE(h.messages.choiceWindow().active());
        h.frame({&o});
    }
    // The key does not close the message while choices are asked.
    h.press(h.in.confirm);
    h.frame({&o});
    for (int i = 0; i < 10 && !h.messages.choiceWindow().active(); ++i) h.frame({&o});
    ASSERT_TRUE(h.messages.choiceWindow().active());
    EXPECT_TRUE(h.messages.messageOpen());
    h.frames(10, {&o});
    h.in.pulse4 = 2;
    h.frame({&o});
    h.press(h.in.confirm);
    h.frame({&o});
    // The result is stored under indent 2, the indent set on the choices command.
    EXPECT_EQ(o.results[2], 3);
    EXPECT_FALSE(h.messages.messageOpen());
    EXPECT_FALSE(h.messages.choiceWindow().open());
    EXPECT_FALSE(o.waiting);
}

TEST_F(Windows, MessageWithNoChoicesClosesByKey) {
    FakeOwner o;
    // A choices command with only empty lines does not join the message.
    o.list = {message("Q"), choices({""}, 0)};
    h.frame({&o});
    EXPECT_FALSE(h.messages.state().choicesWithMessage);
    framesUntilComplete(o);
    h.press(h.in.confirm);
    h.frame({&o});
    EXPECT_FALSE(h.messages.messageOpen());
    EXPECT_FALSE(o.waiting);
}

TEST_F(Windows, ChoicesWaitWhileAWindowIsBusy) {
    FakeOwner a, b;
    a.list = {message("busy")};
    b.list = {choices({"A"}, 1)};
    h.frame({&a, &b});
    // The second owner's choices command stays unrun while the first owner's message holds the
    // window.
    EXPECT_EQ(b.pc, 0u);
    EXPECT_TRUE(h.messages.windowBusy());
}

TEST_F(Windows, ForgottenOwnersAreNotCalled) {
    auto o = std::make_unique<FakeOwner>();
    o->list = {message("x")};
    h.frame({o.get()});
    // After forgetOwner the owner is destroyed, so closing the windows must not reach it.
    h.messages.forgetOwner(o.get());
    o.reset();
    h.messages.closeWindows();
    EXPECT_FALSE(h.messages.messageOpen());
}

TEST_F(Windows, MouseSelectsAndClicks) {
    h.values.sys(text::SvMouseAllowed) = 1;
    ChoiceRun r(h, choices({"A", "B", "C"}, 1));
    const auto& w = h.messages.choiceWindow();
    const auto& b = w.block();
    // mg is 12 (32 × 4 / 10 in integer division); each pointer position is two pixels below a
    // line's top plus that offset.
    const int mg = 32 * 4 / 10;
    h.in.mouseX = w.x() + w.width() / 2;
    h.in.mouseY = w.y() + b.lineTops[2] + mg + 2;
    h.in.mouseDx = 1;
    h.frame({&r.owner});
    EXPECT_EQ(r.selection(), 2);
    h.in.mouseX = w.x() + w.width() / 2;
    h.in.mouseY = w.y() + b.lineTops[1] + mg + 2;
    h.press(h.in.mouseLeft);
    h.frame({&r.owner});
    EXPECT_EQ(r.result(), 3);
}

// --- window graphics and icons from the database ---

TEST_F(Windows, FrameCountsBelowOneMeanOne) {
    std::vector<uint32_t> px(30 * 30, 0xFF808080);
    h.writeImage("skin.png", 30, 30, px);
    h.writeImage("cursor.png", 30, 30, px);
    h.values.dbStrings[{10, 0, 0}] = "cursor.png";
    h.values.dbInts[{10, 0, 1}] = 0;
    h.values.dbStrings[{10, 1, 0}] = "skin.png";
    h.values.dbStrings[{10, 2, 0}] = "cursor.png";
    // Entry 2's field 1 is the frame count under test, and both -3 and 100 must leave the choice
    // working.
    for (int frames : {-3, 100}) {  // 100: more frames than the image has rows
        h.values.dbInts[{10, 2, 1}] = frames;
        // Starts a new play cycle for each count so the graphics are read again.
        h.startPlayCycle();
        ChoiceRun r(h, choices({"A", "B"}, 1));
        h.frames(5, {&r.owner});
        r.key(&core::InputState::confirm);
        EXPECT_EQ(r.result(), 2);
    }
}

TEST_F(Windows, MissingWindowGraphicsShowABoxAndTextStillWorks) {
    // Naming a missing skin gives one load message box when the play cycle starts, and the choice
    // still works.
    h.values.dbStrings[{10, 1, 0}] = "nothere.png";
    h.startPlayCycle();
    ASSERT_EQ(h.kit->messageBoxes().size(), 1u);
    EXPECT_EQ(h.kit->messageBoxes()[0].title, "ファイル読み込みエラー");
    // The full path of the data folder, as the other loaders give it.
    EXPECT_EQ(h.kit->messageBoxes()[0].text,
              "■LoadGraphicSP error:ファイル " + h.kit->folder().root() + "/Data\\nothere.png (分割 3,3)が見つかりません\n");
    ChoiceRun r(h, choices({"A"}, 1));
    r.key(&core::InputState::confirm);
    EXPECT_EQ(r.result(), 2);
}

TEST(IconTable, NumbersAreThreeDigitsOnly) {
    // Only exactly three digits after "icon" give a number; signs, letters and short names give
    // -1.
    EXPECT_EQ(text::IconTable::numberOf("icon012.png"), 12);
    EXPECT_EQ(text::IconTable::numberOf("icon999.png"), 999);
    EXPECT_EQ(text::IconTable::numberOf("iconabc.png"), -1);
    EXPECT_EQ(text::IconTable::numberOf("icon-12.png"), -1);
    EXPECT_EQ(text::IconTable::numberOf("icon+1.png"), -1);
    EXPECT_EQ(text::IconTable::numberOf("ico"), -1);
}

TEST(IconTable, FromTheFolderOrFromTheList) {
    WindowHarness h;
    std::vector<uint32_t> px(12 * 10, 0xFFFF0000);
    h.writeImage("BasicData/icon003.png", 12, 10, px);
    h.writeImage("BasicData/iconxyz.png", 12, 10, px);
    h.writeImage("BasicData/other.png", 12, 10, px);
    text::IconTable t;
    t.load(*h.kit);
    // size() is 4 here and 8 after the list, one more than the highest icon number in each case.
    EXPECT_EQ(t.size(), 4);
    ASSERT_NE(t.icon(3), nullptr);
    EXPECT_EQ(t.icon(3)->width, 12);
    EXPECT_EQ(t.icon(2), nullptr);
    EXPECT_EQ(t.icon(1000), nullptr);
    // A list names the files; it wins over the folder.
    h.dir.write("Data/BasicData/EncodedIconList.xxxxx", "other.png\r\nicon007.png\r\n\r\nicon003.png\r\n");
    h.writeImage("BasicData/icon007.png", 5, 6, px);
    t.load(*h.kit);
    EXPECT_EQ(t.size(), 8);
    ASSERT_NE(t.icon(7), nullptr);
    EXPECT_EQ(t.icon(7)->height, 6);
    // Gives the icons' images back to the kit's graphics.
    t.release(h.kit->graphics());
}

} // namespace

namespace {

TEST(SixteenPixelWindows, PositionsAreGamePixelsDrawnDoubled) {
    // A harness built with 16, where positions are computed in game pixels and doubled on screen.
    WindowHarness h(16);
    h.startPlayCycle();
    FakeOwner o;
    o.list = {message("A")};
    h.frames(3, {&o});
    // Half a tile in, 9.5 tiles down, in screen pixels.
    EXPECT_EQ(h.messages.messageWindow().block().originX, 8 * 2);
    EXPECT_EQ(h.messages.messageWindow().block().originY, 152 * 2);

    WindowHarness c(16);
    c.startPlayCycle();
    ChoiceRun r(c, choices({"A", "B"}, 1));
    const auto& w = c.messages.choiceWindow();
    // Two lines of 12 with 6 x 16 / 32 = 3 between them, 26 of frame.
    EXPECT_EQ(w.height(), 12 + 3 + 12 + 26);
    EXPECT_EQ(w.x(), 160 - w.width() / 2);
    // The text origin sits 8 pixels inside the window's corner (6 + 2), doubled to screen pixels.
    EXPECT_EQ(w.block().originX, (w.x() + 6 + 2) * 2);
    EXPECT_EQ(w.block().originY, (w.y() + 6 + 2) * 2);
}

} // namespace
