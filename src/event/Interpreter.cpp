/*
 * Runs one event command list per interpreter. runFrame is called once per frame. It first gives a
 * nested child interpreter the frame, then honours the pending waits, lets an idle top-level main
 * interpreter pick work, and runs commands through stepCommands. Inline commands follow one
 * another within the frame, while a yielding command ends the call and its arguments are kept for
 * polling. Values go through the value store, scoped by the map event, common event and start map,
 * or through the variable store for variable ids.
 */
#include "event/Interpreter.h"

#include "core/ErrorReporter.h"
#include "core/Session.h"
#include "core/Text.h"
#include "event/EventEngine.h"
#include "event/VarId.h"
#include "event/VariableStore.h"

#include <algorithm>

namespace event {

namespace {

std::string stepLimitMessage(int mapEvent, int commonEvent, int pc) {
    return core::sjis("1フレームあたりの処理が50000個を越えました！ イベント") + std::to_string(mapEvent) +
           core::sjis(" (コモン") + std::to_string(commonEvent) + core::sjis(") ") + std::to_string(pc) +
           core::sjis("行");
}

} // namespace

// store_ may be null; the value accessors then route every id through the value store.
Interpreter::Interpreter(EventEngine& engine, bool isMain, int depth)
    : engine_(engine), isMain_(isMain), depth_(depth), store_(engine.context().values.variableStore()) {}

// The child goes first, so its own callbacks run before this one's. An open text entry is dropped
// before windows are told the interpreter is gone.
Interpreter::~Interpreter() {
    child_.reset();
    if (textEntry.isOpen() && engine_.dropTextEntry) engine_.dropTextEntry(*this);
    if (engine_.onInterpreterGone) engine_.onInterpreterGone(this);
}

EventContext& Interpreter::context() { return engine_.context(); }

// The list is not copied and must outlive the run. The current map becomes the start map, used for
// value scope and by event erasing.
void Interpreter::start(const data::CommandList* list, int mapEvent, int commonEvent) {
    EventContext& ctx = context();
    startMap_ = ctx.session.currentMap;
    mapEvent_ = mapEvent;
    commonEvent_ = commonEvent;
    list_ = list;
    pc = 0;
    branchResults.fill(0);
    waitingForMessage = waitAllMoves = keyInputPending = false;
    waitFrames = 0;
    stepCount_ = 0;
    child_.reset();
    loopIndents.clear();
    loopCounters.clear();
}

// ownList_ keeps a copy, so the caller's list may go away.
void Interpreter::startCopy(const data::CommandList& list, int mapEvent, int commonEvent) {
    ownList_ = list;
    start(&ownList_, mapEvent, commonEvent);
}

const Interpreter::Step& Interpreter::decodeStep(const CommandTable::Entry& entry, const data::EventCommand& cmd) {
    if ((size_t)pc >= steps_.size()) steps_.resize(list_->size());
    Step& step = steps_[(size_t)pc];
    const size_t n = cmd.ints.size();
    if (n == 0 || n > Step::kMaxInts) {
        step.count = 0;
        step.prepared = false;
        return step;
    }
    step.count = (uint8_t)n;
    std::copy(cmd.ints.begin(), cmd.ints.end(), step.ints);
    step.command = PreparedCommand{};
    step.prepared = entry.decode(cmd, step.command);
    return step;
}

bool Interpreter::startChild(const data::CommandList* list, int mapEvent, int commonEvent) {
    if (!makeChild()) return false;
    child_->start(list, mapEvent, commonEvent);
    return true;
}

bool Interpreter::startChildCopy(const data::CommandList& list, int mapEvent, int commonEvent) {
    if (!makeChild()) return false;
    child_->startCopy(list, mapEvent, commonEvent);
    return true;
}

bool Interpreter::makeChild() {
    // A child replaces any earlier one and is never main, so it neither picks work nor restores an
    // event's direction. The error screen appears only in test mode.
    if (depth_ + 1 > kMaxCallDepth) {
        // A call nested this deep is a runaway recursion: refused, never a crash.
        if (context().session.testMode)
            context().errors.showErrorScreen(core::sjis("イベントの呼び出しが深すぎるため、呼び出しを中止しました"),
                                             context().errors.errorLocationLine(),
                                             core::sjis("深さ ") + std::to_string(depth_ + 1));
        return false;
    }
    child_ = std::make_unique<Interpreter>(engine_, false, depth_ + 1);
    return true;
}

void Interpreter::publishLocation() { context().errors.publishLocation(mapEvent_, commonEvent_, pc); }

void Interpreter::end() {
    EventContext& ctx = context();
    list_ = nullptr;
    loopIndents.clear();
    loopCounters.clear();
    // Only a main interpreter whose map event is still on the map restores that event's direction,
    // and not during a scene rebuild.
    if (!ctx.session.sceneRebuild && isMain_ && mapEvent_ >= 0 && ctx.characters.eventOnMap(mapEvent_))
        ctx.characters.restoreDirection(mapEvent_);
}

// pc moves to the last command before the next one at the current indent, so the caller's advance
// lands on that one. A case at pc 4, with its body at 5 and 6 and the next case at 7, leaves pc at
// 6.
void Interpreter::skipBranch() {
    if (!list_ || pc < 0 || (size_t)pc >= list_->size()) return;
    const uint8_t indent = (*list_)[pc].indent;
    while ((size_t)pc + 1 < list_->size() && (*list_)[pc + 1].indent != indent) ++pc;
}

void Interpreter::runFrame() {
    EventContext& ctx = context();
    if (ctx.session.frameInterrupted) return;
    stepCount_ = 0;
    for (;;) {
        if (++stepCount_ > kStepLimit) {
            ctx.errors.showErrorScreen(stepLimitMessage(mapEvent_, commonEvent_, pc), "", "");
            stepCount_ = 0;
            // This wait makes the pass return at the wait check below at the latest.
            waitFrames = 5;
        }
        if (child_) {
            child_->runFrame();
            if (ctx.session.frameInterrupted) return;
            if (!child_->isRunning()) child_.reset();
            // The parent resumes only after its child finishes, and then within the same frame.
            if (child_) return;
        }
        if (textEntry.isOpen() && engine_.pollTextEntry && engine_.pollTextEntry(*this)) return;
        if (waitingForMessage) return;
        // When a command deferred its advance, pc moves on now and the frame ends.
        if (!advanceNextFrame) {
            advanceNextFrame = true;
            ++pc;
            return;
        }
        if (ctx.queries.screenTransitionWaiting()) return;
        if (waitAllMoves) {
            if (ctx.characters.anyMovingByRoute()) return;
            waitAllMoves = false;
        }
        if (ctx.queries.scrollWaiting()) return;
        if (keyInputPending) {
            if (engine_.pollKeyInput) engine_.pollKeyInput(*this);
            return;
        }
        if (waitFrames > 0) {
            // Counted down by the frame step: a wait of 10 with frameStep 2 holds for five calls.
            waitFrames -= ctx.session.frameStep;
            return;
        }
        if (ctx.session.runState == core::kReturnToTitle) return;
        if (!isRunning()) {
            if (isMain_ && depth_ == 0) engine_.pickWork(*this);
            if (!isRunning()) return;
        }
        publishLocation();
        if (!stepCommands()) return;
        if (ctx.session.runState <= 0) return;
        if (ctx.values.takeDatabaseRangeError())
            ctx.errors.showErrorScreen("Ev" + std::to_string(mapEvent_) + " Common" + std::to_string(commonEvent_) +
                                           " Line" + std::to_string(pc) +
                                           core::sjis(" DBの存在しない部分を読みに行こうとしました"),
                                       "", "");
        if (ctx.session.frameInterrupted) return;
        // A true from stepCommands moves past the command it stopped on.
        ++pc;
    }
}

bool Interpreter::stepCommands() {
    EventContext& ctx = context();
    const CommandTable& table = engine_.table();
    for (bool first = true;; first = false) {
        if (!first) {
            ++pc;
            publishLocation();
            ++stepCount_;
        }
        if (stepCount_ > kStepLimit) {
            ctx.errors.showErrorScreen(stepLimitMessage(mapEvent_, commonEvent_, pc),
                                       core::sjis("永久ループになっていないかご確認下さい"), "");
            stepCount_ = 0;
            waitFrames = 5;
            return false;
        }
        // Running off the end of the list finishes the interpreter.
        if (!list_ || pc < 0 || (size_t)pc >= list_->size()) {
            end();
            return true;
        }
        if (ctx.session.runState == core::kQuit) return false;
        const data::EventCommand& cmd = (*list_)[pc];
        const CommandTable::Entry& entry = table.entry(cmd.code());
        if (!entry.installed()) continue;  // an unknown or empty command does nothing
        if (entry.kind == CommandKind::Inline) {
            if (entry.decode && entry.runPrepared) {
                const Step& step = decodedStep(entry, cmd);
                if (step.prepared) {
                    entry.runPrepared(*this, step.command);
                    // A null list means the command ended the interpreter.
                    if (!list_) return true;
                    continue;
                }
            }
            entry.run(*this, cmd);
            if (!list_) return true;
            continue;
        }
        // A yielding command may be polled on later frames with its arguments.
        currentArgs_ = cmd.ints;
        // The result goes to runFrame, where false ends the frame and true moves pc past the
        // command.
        return entry.run(*this, cmd);
    }
}

int32_t Interpreter::translateInt(int32_t v) const {
    return event::translateInt(EventScope{mapEvent_, commonEvent_, startMap_}, v);
}

int32_t Interpreter::translateString(int32_t v) const {
    return event::translateString(EventScope{mapEvent_, commonEvent_, startMap_}, v);
}

int32_t Interpreter::readInt(int32_t v) {
    // Ids below 1000000, negatives included, are literals: readInt(5) gives 5.
    if (v < 1000000) return v;
    if (store_ && VariableStore::isVariable(v)) return store_->readVariable(v);
    ValueStore& s = context().values;
    // Other ids are read against the start map after translation into this interpreter's scope.
    s.setMapSelector(startMap_);
    return s.readInt(translateInt(v));
}

void Interpreter::writeInt(int32_t v, int32_t value) {
    if (store_ && VariableStore::isVariable(v)) return store_->writeVariable(v, value);
    ValueStore& s = context().values;
    s.setMapSelector(startMap_);
    s.writeInt(translateInt(v), value);
}

bool Interpreter::isIntegerId(int32_t v) {
    // With a variable store, literals and variable ids count as integers without asking the value
    // store.
    if (store_ && (v < 1000000 || VariableStore::isVariable(v))) return true;
    return context().values.isIntegerId(v);
}

std::string Interpreter::readString(int32_t v) {
    ValueStore& s = context().values;
    s.setMapSelector(startMap_);
    return s.readString(translateString(v));
}

void Interpreter::writeString(int32_t v, const std::string& str) {
    ValueStore& s = context().values;
    s.setMapSelector(startMap_);
    s.writeString(translateString(v), str);
}

std::string Interpreter::expand(std::string_view text) {
    return context().text.expand(text, mapEvent_, commonEvent_, startMap_);
}

std::string Interpreter::expandValues(std::string_view text) {
    return context().text.expandValues(text, mapEvent_, commonEvent_, startMap_);
}

std::optional<int> Interpreter::resolveCharacter(int32_t v) {
    constexpr int kHero = -2, kLastFollower = -7;
    const int32_t value = readInt(v);
    const int id = value == -1 ? mapEvent_ : value;
    // -1 means the interpreter's own map event and fails when it has none. Ids below -7 fail, as
    // does any character that does not exist.
    if (id < kLastFollower || (value == -1 && id < 0)) return std::nullopt;
    if (!context().characters.exists(id)) return std::nullopt;
    return id;
}

} // namespace event
