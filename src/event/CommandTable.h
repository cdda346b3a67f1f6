#pragma once
// Every command code the interpreter executes, with its kind, written once.
// Each subsystem installs the handlers of its own commands; a code without a
// handler (and every code not in the table) is inline and does nothing.
#include "data/EventCommand.h"

#include <array>
#include <memory>
#include <type_traits>
#include <utility>

namespace event {

class Interpreter;

enum class CommandKind {
    Inline,    // runs and the interpreter goes on with the next command in the same pass
    Yielding,  // its result decides: true finished (advance), false run again next frame
};

// A handler without state is called directly; one that keeps references (a
// lambda with captures) is kept by the table and called through one thunk.
using CommandFunction = bool (*)(Interpreter&, const data::EventCommand&);

// An inline command's arguments decoded once, the first time the interpreter
// reaches the command in a list, and used again while the command's integers
// stay the same (a decoder reads nothing else); what the numbers mean is the
// decoder's own.
struct PreparedCommand {
    int32_t value[3] = {};
    uint32_t form = 0;
};
// Decodes a command into the prepared form; false when it has a form the
// decoder leaves to the handler (the handler then runs it each time).
using CommandDecoder = bool (*)(const data::EventCommand&, PreparedCommand&);
using PreparedRunner = void (*)(Interpreter&, const PreparedCommand&);

class CommandTable {
public:
    static constexpr int kMaxCode = 500;

    // What the interpreter needs to run one code: a plain call, no lookup of its own.
    struct Entry {
        CommandKind kind = CommandKind::Inline;
        CommandFunction direct = nullptr;
        bool (*thunk)(void* state, Interpreter&, const data::EventCommand&) = nullptr;
        void* state = nullptr;
        // Inline commands only: the decoded form and what runs it.
        CommandDecoder decode = nullptr;
        PreparedRunner runPrepared = nullptr;

        bool installed() const { return direct || thunk; }
        bool run(Interpreter& in, const data::EventCommand& cmd) const {
            return direct ? direct(in, cmd) : thunk(state, in, cmd);
        }
    };

    CommandTable();
    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;

    CommandKind kind(int32_t code) const;
    // Runs the handler; false for a yielding command that is not finished.
    bool execute(Interpreter& in, const data::EventCommand& cmd) const;
    bool hasHandler(int32_t code) const;
    // The entry of a code; a code outside the table has an empty one (inline, nothing to run).
    const Entry& entry(int32_t code) const { return code >= 0 && code < kMaxCode ? entries_[code] : none_; }

    void install(int32_t code, CommandFunction handler);
    // An inline handler with a decoded form for its common cases.
    void install(int32_t code, CommandFunction handler, CommandDecoder decode, PreparedRunner runPrepared);
    template <typename F>
    void install(int32_t code, F handler) {
        if constexpr (std::is_convertible_v<F, CommandFunction>) {
            install(code, static_cast<CommandFunction>(handler));
        } else {
            if (code < 0 || code >= kMaxCode) return;
            auto box = std::make_unique<Box<F>>(std::move(handler));
            Entry& e = entries_[code];
            e.direct = nullptr;
            e.decode = nullptr;
            e.runPrepared = nullptr;
            e.state = box.get();
            e.thunk = [](void* s, Interpreter& in, const data::EventCommand& c) -> bool {
                return static_cast<Box<F>*>(s)->f(in, c);
            };
            owned_[code] = std::move(box);
        }
    }

private:
    struct BoxBase {
        virtual ~BoxBase() = default;
    };
    template <typename F>
    struct Box final : BoxBase {
        explicit Box(F fn) : f(std::move(fn)) {}
        F f;
    };

    std::array<Entry, kMaxCode> entries_;
    std::array<std::unique_ptr<BoxBase>, kMaxCode> owned_;
    Entry none_;
};

} // namespace event
