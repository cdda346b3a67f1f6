// The window commands: show message (101), show choices (102), stop choice
// input (104) and close message (105).
#include "data/EventCommand.h"
#include "text/MessageSystem.h"
#include "text/TextValues.h"

#include <algorithm>

namespace text {

namespace {
constexpr int32_t kChoicesCode = 102;
}

bool MessageSystem::showMessage(const data::EventCommand& command, const std::shared_ptr<WindowOwner>& holder) {
    // A null owner finishes the command at once and shows nothing.
    if (!holder) return true;
    WindowOwner& owner = *holder;
    // The command waits while a message or choice text is still pending, and until the values are
    // connected.
    if (!values_ || !state_.messageText.empty() || !state_.choiceText.empty()) return false;
    ExpandOptions o;
    o.mapEvent = owner.mapEvent();
    o.commonEvent = owner.commonEvent();
    o.map = owner.startMap();
    o.wrap = true;
    o.prefix = values_->readString(kSystemStringBase + SsMessagePrefix);
    o.suffix = values_->readString(kSystemStringBase + SsMessageSuffix);
    o.leadingNumber = true;
    std::string text = expand(command.text(0), o);
    if (text.empty()) text.assign(1, ' ');  // an empty message still opens a window
    owner.setWaitingForMessage(true);
    state_.messageOwner = holder;
    state_.messageText = text;
    state_.lastMessage = text;
    state_.closeRequest = false;
    // Choices right after a message are asked while the message is shown.
    if (const data::EventCommand* next = owner.nextCommand(); next && next->code() == kChoicesCode) {
        // The command is copied before the skip, so openChoices does not read through the pointer
        // after the owner has moved past it.
        const data::EventCommand choices = *next;
        owner.skipNextCommand();
        openChoices(choices, holder, true);
    }
    return true;
}

bool MessageSystem::showChoices(const data::EventCommand& command, const std::shared_ptr<WindowOwner>& holder) {
    if (!holder) return true;
    // Waits while either window is open or any text is pending.
    if (!values_ || windowBusy()) return false;
    openChoices(command, holder, false);
    return true;
}

void MessageSystem::openChoices(const data::EventCommand& command, const std::shared_ptr<WindowOwner>& holder,
                                bool withMessage) {
    WindowOwner& owner = *holder;
    // Argument 1 packs the count in bits 0..3, the cancel index + 2 in bits 4..7 and the options
    // in bits 8..11. Example: 0x123 gives 3 choices, cancel index 0 (the first choice) and options
    // 1.
    const int32_t a = command.arg(1);
    // The count has room for 15, but there are ten choices.
    state_.choiceCount = std::min<int>(a & 15, MessageState::kMaxChoices);
    state_.cancelIndex = ((a >> 4) & 15) - 2;
    state_.choiceOptions = (a >> 8) & 15;
    state_.choiceIndent = command.indent;
    state_.choiceText.clear();
    ExpandOptions o;
    o.mapEvent = owner.mapEvent();
    o.commonEvent = owner.commonEvent();
    o.map = owner.startMap();
    o.leadingNumber = true;
    bool any = false;
    for (int i = 0; i < MessageState::kMaxChoices; ++i) {
        std::string& s = state_.choiceStrings[(size_t)i];
        // Slots past the count are emptied, so choiceString never returns a choice left from an
        // earlier command.
        s = i < state_.choiceCount ? expand(command.text((size_t)i), o) : std::string();
        if (i < state_.choiceCount) state_.choiceText += s + "\n";
        any = any || !s.empty();
    }
    state_.choiceOwner = holder;
    owner.setWaitingForMessage(true);
    // The choice window takes over from here; choicesWithMessage makes the message window wait for
    // choiceMade instead of a key.
    if (any) {
        state_.choicesWithMessage = withMessage;
        return;
    }
    // Nothing to choose from: the cancel result at once. A message shown with
    // these choices then closes by key like any other.
    state_.choiceText.clear();
    state_.closeRequest = false;
    state_.choiceOwner = nullptr;
    state_.choicesWithMessage = false;
    // cancelIndex + 2 is the raw cancel field: 0 for the own cancel branch, 1 when cancel is not
    // possible, 2..11 for a choice.
    state_.lastChoiceResult = state_.cancelIndex + 2;
    owner.setBranchResult(command.indent, state_.cancelIndex + 2);
    // With a message, the owner keeps waiting until the message window closes and releases it.
    if (!withMessage) owner.setWaitingForMessage(false);
}

bool MessageSystem::stopChoiceInput() {
    state_.noChoices = true;
    return true;
}

bool MessageSystem::requestMessageClose() {
    // Finishes at once. The message window closes on its next update, unless choices came with the
    // message.
    state_.closeRequest = true;
    return true;
}

void MessageSystem::forgetOwner(const void* key) {
    // Only the views are dropped and the windows stay as they are, so a later close releases
    // nobody.
    if (state_.messageOwner && state_.messageOwner->key() == key) state_.messageOwner.reset();
    if (state_.choiceOwner && state_.choiceOwner->key() == key) state_.choiceOwner.reset();
}

} // namespace text
