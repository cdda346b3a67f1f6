/*
 * Assembles a bare event engine for tests: Harness wires a session, recorded errors, input, a
 * map-backed value store, a small text expander and a settable list of common events into one
 * EventContext, and installs the flow-control and variable-operation handlers in its command
 * table. Tests build command lists from JSON with script or by hand with C, Op, Set and Add. run
 * starts the list on the main interpreter and steps whole frames. Results are read back with var,
 * which goes through the same readInt the commands use.
 */
#pragma once
// A play cycle's event engine on its own, with a small in-memory variable store,
// for running scripts command by command in tests.
#include "authoring/ScriptAssembler.h"
#include "core/ErrorReporter.h"
#include "core/InputState.h"
#include "core/Session.h"
#include "core/Text.h"
#include "event/EventEngine.h"
#include "event/FlowControl.h"
#include "event/VariableOperations.h"
#include "support/RecordingErrors.h"

#include <map>
#include <string>
#include <vector>

namespace eventtest {

// A script in the description syntax (see docs/scripts.md).
inline data::CommandList script(const char* json) { return authoring::assembleScript(nlohmann::json::parse(json)); }

// A command: code, integer arguments, indent, text arguments.
inline data::EventCommand C(int32_t code, std::vector<int32_t> args = {}, int indent = 0,
                            std::vector<std::string> strings = {}) {
    // The code goes first in ints, followed by the arguments.
    data::EventCommand c;
    c.ints = {code};
    c.ints.insert(c.ints.end(), args.begin(), args.end());
    // The indent is cast to a byte, so values above 255 wrap.
    c.indent = (uint8_t)indent;
    c.strings = std::move(strings);
    return c;
}

// Normal variables (2000000 + n), string variables (3000000 + n) and random numbers.
class TestStore : public event::ValueStore {
public:
    explicit TestStore(core::Session& s) : session(s) {}
    // Values under 1000000, negatives included, are literals and come back unchanged; 8000000 to
    // 8999999 draw a random number from 0 to v % 8000000, so 8000005 gives 0 to 5 and 8000000
    // always 0; any other id reads the map, with 0 when unset.
    int32_t readInt(int32_t v) override {
        if (v < 1000000) return v;
        if (v >= 8000000 && v <= 8999999) return (int32_t)(session.random.next() % (uint32_t)(v % 8000000 + 1));
        auto it = ints.find(v);
        return it == ints.end() ? 0 : it->second;
    }
    // Writes to string ids 3000000 to 3999999 are dropped; every other write is stored and its id
    // appended to writes in order.
    void writeInt(int32_t v, int32_t value) override {
        if (v >= 3000000 && v <= 3999999) return;
        ints[v] = value;
        writes.push_back(v);
    }
    std::string readString(int32_t v) override {
        // Non-string ids read as the "<<ERROR>>" marker; an unset string id reads as empty, and
        // std::map::operator[] inserts it.
        if (!(v >= 3000000 && v <= 3999999)) return "<<ERROR>>";
        return strings[v];
    }
    void writeString(int32_t v, const std::string& s) override { strings[v] = s; }
    // Literals and random ids count as integer ids too: only the string range is excluded.
    bool isIntegerId(int32_t v) override { return !(v >= 3000000 && v <= 3999999); }
    void setMapSelector(int32_t) override {}
    core::Session& session;
    std::map<int32_t, int32_t> ints;
    std::map<int32_t, std::string> strings;
    std::vector<int32_t> writes;
};

// "\v[n]" stands for variable n; everything else stays as written.
class TestText : public event::TextExpander {
public:
    explicit TestText(TestStore& s) : store(s) {}
    // Each pass searches from the start and replaces one "\v[n]" with variable n's value, so
    // "L\v[9]" with variable 9 at 2 becomes "L2"; an opening "\v[" with no closing bracket stops
    // expansion and leaves the rest as written. The three int parameters are ignored.
    std::string expand(std::string_view text, int, int, int) override {
        std::string t(text);
        for (size_t at; (at = t.find("\\v[")) != std::string::npos;) {
            size_t end = t.find(']', at);
            if (end == std::string::npos) break;
            int n = std::stoi(t.substr(at + 3, end - at - 3));
            t.replace(at, end - at + 1, std::to_string(store.readInt(2000000 + n)));
        }
        return t;
    }
    TestStore& store;
};

// A default TestCommon has an empty list; tests use one to fill slot 0 so their events start at
// number 1.
struct TestCommon {
    uint8_t trigger = 0;
    int32_t variable = 2000000, value = 0;
    data::CommandList commands;
};

// commands returns nullptr for a number outside the list, while triggerByte, conditionVariable and
// conditionValue expect an n in range.
class TestCommons : public event::CommonEvents {
public:
    int count() const override { return (int)events.size(); }
    const data::CommandList* commands(int n) const override {
        return n >= 0 && n < count() ? &events[n].commands : nullptr;
    }
    uint8_t triggerByte(int n) const override { return events[n].trigger; }
    int32_t conditionVariable(int n) const override { return events[n].variable; }
    int32_t conditionValue(int n) const override { return events[n].value; }
    std::vector<TestCommon> events;
};

using testsupport::RecordingErrors;

struct Harness {
    core::Session session{[] { return 12345u; }};
    RecordingErrors errors;
    core::InputState input;
    TestStore store{session};
    TestText text{store};
    TestCommons commons;
    event::CharacterWorld characters;
    event::GameQueries queries;
    // Built after every part it refers to, and engine after ctx and table, following member
    // declaration order.
    event::EventContext ctx{session, errors, input, store, text, commons, characters, queries};
    event::CommandTable table;
    event::EventEngine engine{ctx, table};

    Harness() {
        event::installFlowControl(table);
        event::installVariableOperations(table);
    }
    // Runs `list` on the main interpreter for `frames` frames.
    void run(const data::CommandList& list, int frames = 1) {
        // Both -1 arguments mean no map event and no common event is running.
        engine.main().startCopy(list, -1, -1);
        for (int i = 0; i < frames; ++i) engine.runFrame();
    }
    // n is the variable number: var(1) reads id 2000001, and an unset variable reads 0.
    int32_t var(int n) { return store.readInt(2000000 + n); }
    // Writes the map directly, so the write is not recorded in store.writes.
    void setVar(int n, int32_t v) { store.ints[2000000 + n] = v; }
};

// Variable operation: target, A, B, flags (assignment << 8, calculation << 12, ...).
inline data::EventCommand Op(int32_t target, int32_t a, int32_t b, int32_t flags, std::vector<int32_t> extra = {},
                             int indent = 0) {
    // Extra arguments follow the four fixed ones in order.
    std::vector<int32_t> args = {target, a, b, flags};
    args.insert(args.end(), extra.begin(), extra.end());
    return C(121, args, indent);
}
// "variable n = value" as a variable operation with a literal.
inline data::EventCommand Set(int n, int32_t value, int indent = 0) {
    return Op(2000000 + n, value, 0, 0x4 | 0x8, {}, indent);
}
// "variable n += value".
inline data::EventCommand Add(int n, int32_t value, int indent = 0) {
    // The same as Set except for 1 << 8 in the flags, which puts 1 in the assignment field.
    return Op(2000000 + n, value, 0, 0x4 | 0x8 | (1 << 8), {}, indent);
}

} // namespace eventtest
