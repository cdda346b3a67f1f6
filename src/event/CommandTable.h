#pragma once
// Every command code the interpreter executes, with its kind, written once.
// Each subsystem installs the handlers of its own commands; a code without a
// handler (and every code not in the table) is inline and does nothing.
#include "data/EventCommand.h"

#include <array>
#include <functional>

namespace event {

class Interpreter;

enum class CommandKind {
    Inline,    // runs and the interpreter goes on with the next command in the same pass
    Yielding,  // its result decides: true finished (advance), false run again next frame
};

using CommandHandler = std::function<bool(Interpreter&, const data::EventCommand&)>;

class CommandTable {
public:
    static constexpr int kMaxCode = 500;
    CommandTable();

    CommandKind kind(int32_t code) const;
    // Runs the handler; false for a yielding command that is not finished.
    bool execute(Interpreter& in, const data::EventCommand& cmd) const;
    void install(int32_t code, CommandHandler handler);
    bool hasHandler(int32_t code) const;

private:
    struct Entry {
        CommandKind kind = CommandKind::Inline;
        CommandHandler handler;
    };
    std::array<Entry, kMaxCode> entries_;
};

} // namespace event
