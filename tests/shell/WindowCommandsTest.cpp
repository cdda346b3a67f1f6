// The window commands run by the real interpreter: a message with choices, the
// choice result taken by the case branches.
#include "event/EventHarness.h"
#include "data/Database.h"
#include "data/GameInfo.h"
#include "event/GameState.h"
#include "kit/Kit.h"
#include "shell/WindowCommands.h"
#include "support/TempDir.h"
#include "text/MessageSystem.h"
#include "text/TextValues.h"

#include <gtest/gtest.h>

namespace {

using eventtest::C;

// The harness's store has no system strings: they read as empty, as in the game.
class HarnessValues final : public text::TextValues {
public:
    // Forwards everything to StoreTextValues except string reads with ids from kSystemStringBase
    // up to 100000 past it, which return an empty string.
    explicit HarnessValues(event::ValueStore& s) : store(s), forward(s) {}
    int32_t readInt(int32_t id) override { return forward.readInt(id); }
    void writeInt(int32_t id, int32_t v) override { forward.writeInt(id, v); }
    std::string readString(int32_t id) override {
        return id >= text::kSystemStringBase && id < text::kSystemStringBase + 100000 ? std::string()
                                                                                   : forward.readString(id);
    }
    void selectMap(int map) override { forward.selectMap(map); }
    event::ValueStore& store;
    shell::StoreTextValues forward;
};

struct ScriptRun {
    // Members are built in declaration order, and each initializer here uses only members declared
    // before it. The values and database are connected before the window commands are installed
    // and the play cycle starts.
    ScriptRun() : kit(makeKit(dir)), messages(*kit, h.session, info, h.errors), values(h.store) {
        messages.connect(values, database);
        shell::installWindowCommands(h.table, messages, state);
        // These system variables are set before the play cycle starts: message speed 120, window
        // start delay 1, default font size 22, and -1 for the message and choice positions.
        h.store.ints[text::kSystemVariableBase + text::SvMessageSpeed] = 120;
        h.store.ints[text::kSystemVariableBase + text::SvWindowStartDelay] = 1;
        h.store.ints[text::kSystemVariableBase + text::SvDefaultFontSize] = 22;
        for (int sv : {text::SvMessageX, text::SvMessageY, text::SvChoiceX, text::SvChoiceY})
            h.store.ints[text::kSystemVariableBase + sv] = -1;
        messages.startPlayCycle();
    }
    static std::unique_ptr<kit::Kit> makeKit(const testsupport::TempDir& d) {
        kit::KitOptions o;
        o.gameFolder = d.str();
        o.headless = true;
        return kit::Kit::create(o);
    }
    // One frame: the interpreter runs first, then the choice and message windows update and draw.
    // The input is cleared afterwards, so a press set by a test lasts exactly one frame.
    void frame() {
        h.engine.runFrame();
        messages.updateChoiceWindow(h.input);
        messages.updateMessageWindow(h.input);
        messages.drawMessageWindow();
        messages.drawChoiceWindow();
        h.input = core::InputState();
    }

    testsupport::TempDir dir;
    std::unique_ptr<kit::Kit> kit;
    eventtest::Harness h;
    data::GameInfo info;
    text::MessageSystem messages;
    HarnessValues values;
    data::Database systemDb;
    shell::DatabaseCells database{systemDb, h.errors};
    event::GameState state;
};

TEST(WindowCommands, TheChosenLineTakesItsCaseBranch) {
    ScriptRun r;
    // A message, a two-line choice, two 401 branches (tagged 2 and 3) that set var 1 to 10 or 20,
    // then var 2 set to 1 after the branches.
    const data::CommandList list = {
        C(101, {}, 0, {"Title"}),
        C(102, {2 | 1 << 4}, 0, {"Start", "Quit"}),
        C(401, {2}, 0),
        eventtest::Set(1, 10, 1),
        C(499, {}, 1),
        C(401, {3}, 0),
        eventtest::Set(1, 20, 1),
        C(499, {}, 1),
        C(499, {}, 0),
        eventtest::Set(2, 1),
    };
    r.h.engine.main().startCopy(list, -1, -1);
    // Twenty frames let the message and choice windows open while the main event waits for them.
    for (int i = 0; i < 20; ++i) r.frame();
    ASSERT_TRUE(r.messages.choiceWindow().active());
    EXPECT_TRUE(r.messages.messageOpen());
    EXPECT_TRUE(r.h.engine.main().waitingForMessage);
    // The game state keeps the texts for system strings 25 and 40..49.
    EXPECT_EQ(r.state.lastMessageText, "Title");
    EXPECT_EQ(r.state.choiceTexts[1], "Quit");
    // Moves the choice for one frame, before confirm is pressed in the next frame.
    r.h.input.pulse4 = 2;
    r.frame();
    r.h.input.confirm.pressed = r.h.input.confirm.held = true;
    r.frame();
    EXPECT_FALSE(r.messages.messageOpen());
    // One more frame lets the interpreter resume and take the branch. Var 1 at 20 means the branch
    // tagged 3 ran, and var 2 shows the event went on past the branches to its end.
    r.frame();
    EXPECT_EQ(r.h.var(1), 20);
    EXPECT_EQ(r.h.var(2), 1);
    EXPECT_FALSE(r.h.engine.main().isRunning());
}

TEST(WindowCommands, ExpanderReadsTheStoreForTheRunningEvent) {
    ScriptRun r;
    r.h.setVar(3, 77);
    // The expander replaces \v[3] with variable 3 from the harness store.
    shell::MessageTextExpander expander(r.messages);
    EXPECT_EQ(expander.expand("v=\\v[3]", -1, -1, 0), "v=77");
}

} // namespace
