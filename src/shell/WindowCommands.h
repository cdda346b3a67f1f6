#pragma once
// The text subsystem as the interpreters meet it: the window commands in the
// command table, the expander for the texts of every other command, and the
// variable store as the expander and the windows read it.
#include "data/Database.h"
#include "event/CommandTable.h"
#include "event/EventContext.h"
#include "text/MessageState.h"
#include "text/TextValues.h"

namespace core {
class ErrorReporter;
}
namespace event {
class Interpreter;
struct GameState;
}
namespace text {
class MessageSystem;
}

namespace shell {

// An interpreter as the windows see it while it waits for them.
class InterpreterWindowOwner final : public text::WindowOwner {
public:
    explicit InterpreterWindowOwner(event::Interpreter& in) : in_(in) {}
    const void* key() const override { return &in_; }
    int mapEvent() const override;
    int commonEvent() const override;
    int startMap() const override;
    const data::EventCommand* nextCommand() const override;
    void skipNextCommand() override;
    void setWaitingForMessage(bool waiting) override;
    void setBranchResult(int indent, int32_t value) override;

private:
    event::Interpreter& in_;
};

// Show message (101), show choices (102), stop choice input (104), close message (105).
// The game state keeps the last message and choices (system strings 25, 40..49).
void installWindowCommands(event::CommandTable& table, text::MessageSystem& messages, event::GameState& state);

// The variable store as the text subsystem reads it.
class StoreTextValues final : public text::TextValues {
public:
    explicit StoreTextValues(event::ValueStore& store) : store_(store) {}
    int32_t readInt(int32_t id) override { return store_.readInt(id); }
    void writeInt(int32_t id, int32_t value) override { store_.writeInt(id, value); }
    std::string readString(int32_t id) override { return store_.readString(id); }
    void selectMap(int map) override { store_.setMapSelector(map); }

private:
    event::ValueStore& store_;
};

// The system database's cells as the colour table and the window graphics read them.
class DatabaseCells final : public text::SystemDatabaseCells {
public:
    DatabaseCells(data::Database& db, core::ErrorReporter& errors) : db_(db), errors_(errors) {}
    int entryCount(int type) override;
    int32_t cellInt(int type, int entry, int item) override;
    std::string cellString(int type, int entry, int item) override;

private:
    data::Database& db_;
    core::ErrorReporter& errors_;
};

// Full escape-code expansion for the running interpreter's events.
class MessageTextExpander final : public event::TextExpander {
public:
    explicit MessageTextExpander(text::MessageSystem& messages) : messages_(messages) {}
    std::string expand(std::string_view text, int mapEvent, int commonEvent, int startMap) override;
    std::string expandValues(std::string_view text, int mapEvent, int commonEvent, int map) override;

private:
    text::MessageSystem& messages_;
};

} // namespace shell
