#include "shell/WindowCommands.h"

#include "event/Interpreter.h"
#include "text/MessageSystem.h"

#include <memory>

namespace shell {

int InterpreterWindowOwner::mapEvent() const { return in_.mapEvent(); }
int InterpreterWindowOwner::commonEvent() const { return in_.commonEvent(); }
int InterpreterWindowOwner::startMap() const { return in_.startMap(); }

const data::EventCommand* InterpreterWindowOwner::nextCommand() const {
    const data::CommandList* list = in_.list();
    if (!list || in_.pc < 0 || (size_t)in_.pc + 1 >= list->size()) return nullptr;
    return &(*list)[(size_t)in_.pc + 1];
}

// The interpreter moves past the running command when it reports finished; one
// more step passes over the command after it.
void InterpreterWindowOwner::skipNextCommand() { ++in_.pc; }

void InterpreterWindowOwner::setWaitingForMessage(bool waiting) { in_.waitingForMessage = waiting; }

void InterpreterWindowOwner::setBranchResult(int indent, int32_t value) {
    in_.branchResults[(uint8_t)indent] = value;
}

void installWindowCommands(event::CommandTable& table, text::MessageSystem& messages) {
    table.install(101, [&messages](event::Interpreter& in, const data::EventCommand& c) {
        return messages.showMessage(c, std::make_shared<InterpreterWindowOwner>(in));
    });
    table.install(102, [&messages](event::Interpreter& in, const data::EventCommand& c) {
        return messages.showChoices(c, std::make_shared<InterpreterWindowOwner>(in));
    });
    table.install(104, [&messages](event::Interpreter&, const data::EventCommand&) { return messages.stopChoiceInput(); });
    table.install(105, [&messages](event::Interpreter&, const data::EventCommand&) {
        return messages.requestMessageClose();
    });
}

std::string MessageTextExpander::expand(std::string_view text, int mapEvent, int commonEvent, int startMap) {
    text::ExpandOptions o;
    o.mapEvent = mapEvent;
    o.commonEvent = commonEvent;
    o.map = startMap;
    return messages_.expand(text, o);
}

} // namespace shell
