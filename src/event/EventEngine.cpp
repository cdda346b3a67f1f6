/*
 * Schedules the event interpreters: each frame first refreshes conditions if the context marks
 * them dirty, then runs the parallel common-event runners, then the main interpreter. Map-event
 * parallel runners live in index slots that the owner fills and runs one by one. The main
 * interpreter gets new work from pickWork, which checks a reserved common event first, then a
 * map-event start request, then the first auto-run common event whose condition holds. reset
 * rebuilds the main interpreter and the auto-run list but clears the parallel runners, so
 * buildParallelRunners is needed afterwards.
 */
#include "event/EventEngine.h"

#include "core/Session.h"
#include "event/Compare.h"

namespace event {

namespace {

enum TriggerKind { kCalled = 0, kAutoRun = 1, kParallelWhile = 2, kParallelAlways = 3 };

} // namespace

EventEngine::EventEngine(EventContext& context, const CommandTable& table)
    : context_(context), table_(table), main_(std::make_unique<Interpreter>(*this, true)) {}

// The context's commonEvents must already hold the current table, since the auto-run list is taken
// from it here.
void EventEngine::reset() {
    main_ = std::make_unique<Interpreter>(*this, true);
    autoRun_.clear();
    for (int i = 0; i < context_.commonEvents.count(); ++i)
        if ((context_.commonEvents.triggerByte(i) & 0x0F) == kAutoRun) autoRun_.push_back(i);
    runners_.clear();
    mapRunners_.clear();
    context_.conditionsDirty = false;
    context_.reservedCommonEvent = 0;
}

void EventEngine::clearMapEventRunners() { mapRunners_.clear(); }

void EventEngine::setMapEventParallel(size_t index, int eventNumber, bool parallel) {
    if (index >= mapRunners_.size()) mapRunners_.resize(index + 1);
    MapEventRunner& r = mapRunners_[index];
    r.event = eventNumber;
    r.interpreter.reset();
    // A slot with parallel set to false keeps its event number but has no interpreter, so
    // runMapEventParallel skips it.
    if (parallel) r.interpreter = std::make_unique<Interpreter>(*this);
}

void EventEngine::runMapEventParallel(size_t index) {
    if (index >= mapRunners_.size() || !mapRunners_[index].interpreter || context_.session.frameInterrupted) return;
    Interpreter& in = *mapRunners_[index].interpreter;
    const int event = mapRunners_[index].event;
    if (!in.isRunning()) {
        const data::CommandList* list = context_.characters.activePageCommands(event);
        if (!list) return;
        // Once a run ends, the next frame starts a fresh copy of whichever page is active at that
        // time.
        in.startCopy(*list, event, -1);
    }
    in.runFrame();
}

bool EventEngine::commonConditionHolds(int number) {
    const CommonEvents& ce = context_.commonEvents;
    const uint8_t trigger = ce.triggerByte(number);
    // A high nibble above 6 names no operator, and such a condition never holds. For example, 0x31
    // means trigger kind 1 with operator 3.
    if (trigger > 0x6F) return false;
    return compareValues(trigger >> 4, context_.values.readInt(ce.conditionVariable(number)),
                         ce.conditionValue(number));
}

void EventEngine::buildParallelRunners() {
    runners_.clear();
    for (int i = 0; i < context_.commonEvents.count(); ++i) {
        const int kind = context_.commonEvents.triggerByte(i) & 0x0F;
        if (kind == kParallelWhile || kind == kParallelAlways) runners_.push_back(ParallelCommonRunner{i, nullptr});
    }
    for (ParallelCommonRunner& r : runners_) {
        const int kind = context_.commonEvents.triggerByte(r.commonEvent) & 0x0F;
        // Parallel events with a condition get an interpreter only while that condition holds; the
        // always-running kind gets one unconditionally.
        if (kind == kParallelAlways || commonConditionHolds(r.commonEvent))
            r.interpreter = std::make_unique<Interpreter>(*this);
    }
}

void EventEngine::refreshConditions() {
    if (context_.session.currentMap >= 0) {
        if (refreshMapEventPages) refreshMapEventPages();
    }
    // Parallel common events follow their conditions even before a map is loaded.
    for (ParallelCommonRunner& r : runners_) {
        const int kind = context_.commonEvents.triggerByte(r.commonEvent) & 0x0F;
        // When a condition stops holding, the runner's interpreter is destroyed, which ends that
        // event mid-run. When the condition holds again, the event restarts from its first
        // command.
        if (kind == kParallelAlways || commonConditionHolds(r.commonEvent)) {
            if (!r.interpreter) r.interpreter = std::make_unique<Interpreter>(*this);
        } else {
            r.interpreter.reset();
        }
    }
    context_.conditionsDirty = false;
}

void EventEngine::runFrame() {
    if (context_.conditionsDirty) refreshConditions();
    runParallelCommons();
    runMain();
}

void EventEngine::runMain() { main_->runFrame(); }

void EventEngine::runParallelCommons() {
    for (size_t i = 0; i < runners_.size(); ++i) {
        // After an interruption, the remaining runners and the main interpreter's pass both wait
        // for the next frame.
        if (context_.session.frameInterrupted) return;
        // A refresh inside an earlier runner may drop this runner's interpreter.
        if (!runners_[i].interpreter) continue;
        Interpreter& in = *runners_[i].interpreter;
        if (!in.isRunning()) in.start(context_.commonEvents.commands(runners_[i].commonEvent), 0,
                                      runners_[i].commonEvent);
        in.runFrame();
    }
}

bool EventEngine::pickWork(Interpreter& main) {
    if (context_.conditionsDirty) refreshConditions();
    // Only numbers above 0 count as a reservation, so common event 0 cannot be reserved this way.
    // The reservation is cleared even when it names no commands, and that call then returns false
    // without checking start requests.
    if (context_.reservedCommonEvent > 0) {
        const int number = context_.reservedCommonEvent;
        context_.reservedCommonEvent = 0;
        if (const data::CommandList* list = context_.commonEvents.commands(number)) {
            main.startCopy(*list, main.mapEvent(), number);
            return true;
        }
        return false;
    }
    bool autoRunPage = false;
    const int event = context_.characters.takeStartRequest(&autoRunPage);
    // A start request is taken even if the event has no active page commands, in which case the
    // search goes on to the auto-run events.
    if (event >= 0) {
        if (const data::CommandList* list = context_.characters.activePageCommands(event)) {
            main.startCopy(*list, event, -1);
            return true;
        }
    }
    for (int number : autoRun_) {
        if (!commonConditionHolds(number)) continue;
        if (const data::CommandList* list = context_.commonEvents.commands(number)) {
            // Auto-run common events are tried in table order, and each starts with map event 0.
            main.startCopy(*list, 0, number);
            return true;
        }
    }
    return false;
}

} // namespace event
