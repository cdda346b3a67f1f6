/*
 * Adapts interpreters, the variable store and the system database to the text subsystem, and
 * installs the four window commands. Each show command hands the message system a fresh
 * InterpreterWindowOwner wrapping the calling interpreter. The message system then reports
 * waiting, branch results and skips back through that owner, and the handlers copy the resulting
 * texts into the game state.
 */
#include "shell/WindowCommands.h"

#include "event/GameState.h"
#include "event/Interpreter.h"
#include "text/MessageSystem.h"

#include <algorithm>
#include <memory>

namespace shell {

int InterpreterWindowOwner::mapEvent() const { return in_.mapEvent(); }
int InterpreterWindowOwner::commonEvent() const { return in_.commonEvent(); }
int InterpreterWindowOwner::startMap() const { return in_.startMap(); }

const data::EventCommand* InterpreterWindowOwner::nextCommand() const {
    const data::CommandList* list = in_.list();
    // No command follows when there is no list, when the counter is negative, or when the counter
    // already stands on the last command.
    if (!list || in_.pc < 0 || (size_t)in_.pc + 1 >= list->size()) return nullptr;
    return &(*list)[(size_t)in_.pc + 1];
}

// The interpreter moves past the running command when it reports finished; one
// more step passes over the command after it.
void InterpreterWindowOwner::skipNextCommand() { ++in_.pc; }

void InterpreterWindowOwner::setWaitingForMessage(bool waiting) { in_.waitingForMessage = waiting; }

void InterpreterWindowOwner::setBranchResult(int indent, int32_t value) {
    // The indent is cast to uint8_t, so the index is always 0..255; an indent of 256 lands on slot
    // 0.
    in_.branchResults[(uint8_t)indent] = value;
}

namespace {

// The texts the game state keeps for the system strings (and saves).
void recordTexts(const text::MessageSystem& messages, event::GameState& state, bool message) {
    if (message) state.lastMessageText = messages.lastMessage();
    for (int i = 0; i < (int)state.choiceTexts.size(); ++i) state.choiceTexts[(size_t)i] = messages.choiceString(i);
}

} // namespace

void installWindowCommands(event::CommandTable& table, text::MessageSystem& messages, event::GameState& state) {
    table.install(101, [&messages, &state](event::Interpreter& in, const data::EventCommand& c) {
        // A message followed directly by choices (102) also refreshes the choice texts once it is
        // shown.
        const bool withChoices = [&] {
            const InterpreterWindowOwner view(in);
            const data::EventCommand* next = view.nextCommand();
            return next && next->code() == 102;
        }();
        // When showMessage refuses, the handler returns false and leaves the game state's texts as
        // they were.
        if (!messages.showMessage(c, std::make_shared<InterpreterWindowOwner>(in))) return false;
        if (withChoices) recordTexts(messages, state, true);
        else state.lastMessageText = messages.lastMessage();
        return true;
    });
    table.install(102, [&messages, &state](event::Interpreter& in, const data::EventCommand& c) {
        if (!messages.showChoices(c, std::make_shared<InterpreterWindowOwner>(in))) return false;
        recordTexts(messages, state, false);
        return true;
    });
    table.install(104, [&messages](event::Interpreter&, const data::EventCommand&) { return messages.stopChoiceInput(); });
    table.install(105, [&messages](event::Interpreter&, const data::EventCommand&) {
        return messages.requestMessageClose();
    });
}

// A negative count from the database is reported as 0.
int DatabaseCells::entryCount(int type) { return std::max(db_.entryCount(type), 0); }

int32_t DatabaseCells::cellInt(int type, int entry, int item) {
    // An absent cell, or a cell of the other kind, gives 0 (or an empty string) without a read, so
    // nothing reaches the error reporter.
    if (!db_.hasCell(type, entry, item) || db_.itemKind(type, item) != data::kDbInteger) return 0;
    return db_.readIntCell(type, entry, item, errors_);
}

std::string DatabaseCells::cellString(int type, int entry, int item) {
    if (!db_.hasCell(type, entry, item) || db_.itemKind(type, item) != data::kDbString) return {};
    return db_.readStringCell(type, entry, item, errors_);
}

std::string MessageTextExpander::expand(std::string_view text, int mapEvent, int commonEvent, int startMap) {
    text::ExpandOptions o;
    o.mapEvent = mapEvent;
    o.commonEvent = commonEvent;
    o.map = startMap;
    return messages_.expand(text, o);
}

std::string MessageTextExpander::expandValues(std::string_view text, int mapEvent, int commonEvent, int map) {
    text::ExpandOptions o;
    o.mapEvent = mapEvent;
    o.commonEvent = commonEvent;
    o.map = map;
    // This flag is the only difference from expand, apart from passing the given map instead of
    // the start map.
    o.valuesOnly = true;
    return messages_.expand(text, o);
}

} // namespace shell
