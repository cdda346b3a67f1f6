/*
 * Runs the flow control commands of an interpreter and registers them by command code. Condition
 * commands store a result in the interpreter's branch slot for their indent, and the case branches
 * at that indent compare against it. Loop starts push their indent and a pass counter onto the
 * parallel stacks loopIndents and loopCounters, which loop end, continue and break read and pop. A
 * label jump rescans the list to push and pop these stacks for the loops it passes.
 */
#include "event/FlowControl.h"

#include "core/Session.h"
#include "event/CommandTable.h"
#include "event/Compare.h"
#include "event/EventContext.h"
#include "event/Interpreter.h"

#include <algorithm>
#include <climits>

namespace event {

namespace {

// Counter of an endless loop: counters only go down from here, so lastPass never ends such a loop.
constexpr int32_t kEndless = -100000;
// Written once a case body is entered or the branch closes; after that a later case matches only
// if its argument equals this value.
constexpr int32_t kEntered = -100;

int indentOf(const data::EventCommand& c) { return (int8_t)c.indent; }
int32_t& branchOf(Interpreter& in, const data::EventCommand& c) { return in.branchResults[c.indent]; }

// The low four bits of argument 1 count the conditions, with three arguments each: the left id,
// the right value, and flags (the low four bits pick the comparison, bit 16 makes the right side a
// literal). The result is the 1-based index of the first condition that holds, else 0. If the
// second of three holds, the result is 2 and the third is never read.
bool conditionOnNumbers(Interpreter& in, const data::EventCommand& c) {
    const int n = c.arg(1) & 15;
    int32_t result = 0;
    for (int i = 0; i < n && result == 0; ++i) {
        const int32_t flags = c.arg(4 + 3 * i);
        const int32_t left = in.readInt(c.arg(2 + 3 * i));
        const int32_t right = (flags & 16) ? c.arg(3 + 3 * i) : in.readInt(c.arg(3 + 3 * i));
        if (compareValues(flags & 15, left, right)) result = i + 1;
    }
    branchOf(in, c) = result;
    return true;
}

// Each condition is one packed argument. Its low 24 bits are the left string id. Nonzero bits 24
// to 27 take the right side from the string id at argument 2 + n + i rather than from text i. The
// top four bits pick equal, not equal or contains, and any other operator never holds.
bool conditionOnStrings(Interpreter& in, const data::EventCommand& c) {
    const int n = c.arg(1) & 15;
    int32_t result = 0;
    for (int i = 0; i < n && result == 0; ++i) {
        const uint32_t condition = (uint32_t)c.arg(2 + i);
        const std::string left = in.readString((int32_t)(condition & 0xFFFFFF));
        const std::string right = ((condition >> 24) & 15) ? in.readString(c.arg(2 + n + i)) : c.text(i);
        bool holds = false;
        switch (condition >> 28) {
            case 0: holds = left == right; break;
            case 1: holds = left != right; break;
            case 2: holds = left.find(right) != std::string::npos; break;
            default: break;
        }
        if (holds) result = i + 1;
    }
    branchOf(in, c) = result;
    return true;
}

// On a mismatch skipBranch leaves pc just before the next command at this indent, so the advance
// lands on the following case or branch end.
bool caseBranch(Interpreter& in, const data::EventCommand& c) {
    int32_t& result = branchOf(in, c);
    if (result == c.arg(1)) result = kEntered;
    else in.skipBranch();
    return true;
}

bool branchEnd(Interpreter& in, const data::EventCommand& c) {
    branchOf(in, c) = kEntered;
    return true;
}

// Leaves the innermost loop: on to the next loop end at or above its level.
bool breakLoop(Interpreter& in, const data::EventCommand&) {
    // pc is set on the loop end and the advance steps past it, so loopEnd never runs for this exit
    // and the stack entries are popped here.
    if (in.loopIndents.empty()) return true;
    const int level = in.loopIndents.back();
    const data::CommandList& list = *in.list();
    for (size_t i = (size_t)in.pc + 1; i + 1 < list.size(); ++i) {
        if (list[i].code() == 498 && indentOf(list[i]) <= level) {
            in.pc = (int32_t)i;
            in.loopIndents.pop_back();
            in.loopCounters.pop_back();
            return true;
        }
    }
    return true;
}

bool endlessLoopStart(Interpreter& in, const data::EventCommand& c) {
    in.loopIndents.push_back(indentOf(c));
    in.loopCounters.push_back(kEndless);
    return true;
}

bool countedLoopStart(Interpreter& in, const data::EventCommand& c) {
    const int32_t n = in.readInt(c.arg(1));
    in.loopIndents.push_back(indentOf(c));
    // n - 1 is worked out in 64 bits and clamped. A count of 3 stores 2, and the loop ends then
    // see 2, 1 and 0: three passes. With a count below 1, the body never runs.
    in.loopCounters.push_back((int32_t)std::max<int64_t>((int64_t)n - 1, INT32_MIN));
    if (n < 1) breakLoop(in, c);
    return true;
}

bool lastPass(const Interpreter& in) { return in.loopCounters.back() < 1 && in.loopCounters.back() > kEndless; }

// Moves pc back to the nearest earlier command at `indent` (the loop start); the
// normal advance then enters the body again. Nothing happens when there is none.
void backTo(Interpreter& in, int indent) {
    const data::CommandList& list = *in.list();
    for (int32_t i = std::min<int32_t>(in.pc, (int32_t)list.size()) - 1; i >= 0; --i) {
        if (indentOf(list[i]) == indent) {
            // An endless loop counts down for ever; it stops counting at the end of the range.
            int32_t& counter = in.loopCounters.back();
            if (counter > INT32_MIN) counter -= 1;
            in.pc = i;
            return;
        }
    }
}

bool loopEnd(Interpreter& in, const data::EventCommand& c) {
    if (in.loopCounters.empty()) return true;
    if (lastPass(in)) {
        in.loopIndents.pop_back();
        in.loopCounters.pop_back();
        return true;
    }
    // Loop start and loop end share an indent, so the end's own indent finds its start.
    backTo(in, indentOf(c));
    return true;
}

bool continueLoop(Interpreter& in, const data::EventCommand& c) {
    if (in.loopCounters.empty()) return true;
    // On the last pass, continue leaves the loop as a break does.
    if (lastPass(in)) return breakLoop(in, c);
    backTo(in, in.loopIndents.back());
    return true;
}

bool jumpToLabel(Interpreter& in, const data::EventCommand& c) {
    // Loops met before the label are pushed and popped so that the stacks hold the loops around
    // it. pc lands on the first matching label and the advance continues after it. When no label
    // matches, pc stays where it was.
    const std::string target = in.expand(c.text(0));
    const data::CommandList& list = *in.list();
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        const data::EventCommand& k = list[i];
        switch (k.code()) {
            case 170:
                in.loopIndents.push_back(indentOf(k));
                in.loopCounters.push_back(kEndless);
                break;
            case 179:
                // A loop entered by a jump runs indent + 1 more passes, as it always has.
                in.loopIndents.push_back(indentOf(k));
                in.loopCounters.push_back(indentOf(k));
                break;
            case 498:
                if (!in.loopIndents.empty()) {
                    in.loopIndents.pop_back();
                    in.loopCounters.pop_back();
                }
                break;
            case 212:
                if (in.expand(k.text(0)) == target) {
                    in.pc = (int32_t)i;
                    return true;
                }
                break;
            default: break;
        }
    }
    return true;
}

bool wait(Interpreter& in, const data::EventCommand& c) {
    in.waitFrames = std::max(in.readInt(c.arg(1)), 0);
    return true;
}

bool waitForMoveRoutes(Interpreter& in, const data::EventCommand&) {
    in.waitAllMoves = true;
    return true;
}

bool endEvent(Interpreter& in, const data::EventCommand&) {
    in.end();
    return true;
}

bool eraseEvent(Interpreter& in, const data::EventCommand& c) {
    EventContext& ctx = in.context();
    // An event number of 0 or more erases that event if it is on the map and steps pc one further.
    // A negative number erases the interpreter's own event, only on its start map, and ends the
    // interpreter.
    const int32_t event = c.arg(1), fade = c.arg(2);
    if (event >= 0) {
        if (ctx.characters.eventOnMap(event)) ctx.characters.eraseEvent(event, fade);
        in.pc += 1;
        return false;
    }
    if (in.startMap() == ctx.session.currentMap && in.mapEvent() >= 0) ctx.characters.eraseEvent(in.mapEvent(), fade);
    in.end();
    return false;
}

bool returnToTitle(Interpreter& in, const data::EventCommand&) {
    in.context().session.runState = core::kReturnToTitle;
    in.end();
    return true;
}

bool endGame(Interpreter& in, const data::EventCommand&) {
    in.context().session.runState = core::kQuit;
    in.end();
    return true;
}

} // namespace

void installFlowControl(CommandTable& t) {
    t.install(111, conditionOnNumbers);
    t.install(112, conditionOnStrings);
    for (int32_t code : {401, 402, 420, 421}) t.install(code, caseBranch);
    t.install(499, branchEnd);
    t.install(170, endlessLoopStart);
    t.install(179, countedLoopStart);
    t.install(498, loopEnd);
    t.install(176, continueLoop);
    t.install(171, breakLoop);
    t.install(212, [](Interpreter&, const data::EventCommand&) { return true; });
    t.install(213, jumpToLabel);
    t.install(180, wait);
    t.install(202, waitForMoveRoutes);
    t.install(172, endEvent);
    t.install(173, eraseEvent);
    t.install(174, returnToTitle);
    t.install(175, endGame);
}

} // namespace event
