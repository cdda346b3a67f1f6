// One frame of the main interpreter running a list of 50000 inline variable
// operations (the per-frame step limit) against the real variable store.
#include "core/ErrorReporter.h"
#include "core/InputState.h"
#include "core/Session.h"
#include "data/Database.h"
#include "event/EventEngine.h"
#include "event/FlowControl.h"
#include "event/GameState.h"
#include "event/VariableOperations.h"
#include "event/VariableStore.h"

#include <benchmark/benchmark.h>

namespace {

// Reports no common events; every lookup returns null or zero.
class NoCommonEvents : public event::CommonEvents {
public:
    int count() const override { return 0; }
    const data::CommandList* commands(int) const override { return nullptr; }
    uint8_t triggerByte(int) const override { return 0; }
    int32_t conditionVariable(int) const override { return 0; }
    int32_t conditionValue(int) const override { return 0; }
};

// Returns the text unchanged and ignores the three int arguments.
class PlainText : public event::TextExpander {
public:
    std::string expand(std::string_view t, int, int, int) override { return std::string(t); }
};

// Builds a command whose ints start with 121, followed by the target, two operands and a flags
// word.
data::EventCommand op(int32_t target, int32_t a, int32_t b, int32_t flags) {
    data::EventCommand c;
    c.ints = {121, target, a, b, flags};
    return c;
}

void FiftyThousandVariableOperations(benchmark::State& state) {
    core::Session session([] { return 1u; });
    core::SilentErrors errors;
    core::InputState input;
    data::Databases databases;
    event::GameState gameState;
    gameState.reset(session);
    event::VariableStore store(session, databases, errors, gameState);
    store.reset(0);
    PlainText text;
    NoCommonEvents commons;
    event::CharacterWorld characters;
    event::GameQueries queries;
    event::EventContext ctx{session, errors, input, store, text, commons, characters, queries};
    event::CommandTable table;
    event::installFlowControl(table);
    event::installVariableOperations(table);
    event::EventEngine engine(ctx, table);

    // A mix of the common forms: add a literal, copy a variable, multiply, and a
    // computed sum of two variables; 49998 commands plus the empty end line.
    data::CommandList list;
    // Cycles through the four forms: i = 5 gives case 1, which copies variable 2000001 into
    // 2000002.
    for (int i = 0; i < 49998; ++i) {
        switch (i % 4) {
            case 0: list.push_back(op(2000001, 1, 0, 0x4 | 0x8 | (1 << 8))); break;
            case 1: list.push_back(op(2000002, 2000001, 0, 0x8)); break;
            case 2: list.push_back(op(2000003, 3, 0, 0x4 | 0x8 | (3 << 8))); break;
            default: list.push_back(op(2000004, 2000001, 2000002, 0 | (0 << 12))); break;
        }
    }
    // The empty command ends the list, so list.size() is 49999.
    list.push_back(data::EventCommand{});
    for (auto _ : state) {
        // The same list is started again from the top on each iteration.
        engine.main().start(&list, -1, -1);
        engine.runFrame();
        // Reading the last target keeps the frame's work observable, so it cannot be optimised
        // away.
        benchmark::DoNotOptimize(store.readInt(2000004));
    }
    // Items counted are iterations × 49999, the end line included.
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)list.size());
}
BENCHMARK(FiftyThousandVariableOperations)->Unit(benchmark::kMillisecond);

} // namespace
