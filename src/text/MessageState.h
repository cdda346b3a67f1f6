#pragma once
// What the message and choice windows share with the commands that fill them:
// the texts waiting to be shown, the choices asked, and the interpreters that
// wait for the windows.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace data {
struct EventCommand;
}

namespace text {

// The interpreter side of a window command: a view of the running interpreter
// that the windows keep while it waits, to release it and hand it the choice.
class WindowOwner {
public:
    virtual ~WindowOwner() = default;
    // The interpreter behind the view (forgetOwner finds its views by it).
    virtual const void* key() const { return this; }
    // The running map event, common event and start map (for the value codes).
    virtual int mapEvent() const = 0;
    virtual int commonEvent() const = 0;
    virtual int startMap() const = 0;
    // The command after the one being executed, or null at the end of the list.
    virtual const data::EventCommand* nextCommand() const = 0;
    virtual void skipNextCommand() = 0;
    // The interpreter's wait for a window.
    virtual void setWaitingForMessage(bool waiting) = 0;
    // The branch result of an indent level (the choice branches read it).
    virtual void setBranchResult(int indent, int32_t value) = 0;
};

struct MessageState {
    static constexpr int kMaxChoices = 10;

    std::string messageText;   // expanded; empty: no message
    std::string choiceText;    // every choice followed by LF; empty: no choice window
    std::array<std::string, kMaxChoices> choiceStrings;
    int choiceCount = 0;
    int cancelIndex = -1;      // -1 cancel not possible, -2 own cancel branch, 0..9 picks that choice
    int choiceOptions = 0;     // bit 0 left picks 98, bit 1 right picks 99, bit 2 see stopChoiceInput
    int choiceIndent = 0;      // the branch result slot of the choices command
    bool choicesWithMessage = false;
    bool choiceMade = false;
    bool noChoices = false;
    bool closeRequest = false;
    int chosenLine = -1;       // published cursor line, -1 while no choice window is open
    std::shared_ptr<WindowOwner> messageOwner;
    std::shared_ptr<WindowOwner> choiceOwner;

    std::string lastMessage;   // the last message text shown
    int lastChoiceResult = -1; // the last result handed to a choice owner
};

} // namespace text
