#pragma once
// One running command list: its position, branch and loop stacks, waits, and at
// most one child started by an event call.
#include "core/InputState.h"
#include "data/EventCommand.h"
#include "event/CommandTable.h"
#include "event/TextEntryWait.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace event {

class EventEngine;
class VariableStore;
struct EventContext;

class Interpreter {
public:
    static constexpr int kStepLimit = 50000;
    static constexpr int kMaxCallDepth = 1000;

    Interpreter(EventEngine& engine, bool isMain = false, int depth = 0);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Starts on a list owned elsewhere (a common event's commands) ...
    void start(const data::CommandList* list, int mapEvent, int commonEvent);
    // ... or on a copy the interpreter keeps (map event pages, picked work).
    void startCopy(const data::CommandList& list, int mapEvent, int commonEvent);
    // One frame of work.
    void runFrame();
    bool isRunning() const { return list_ != nullptr; }
    // The inner command loop: true when the command at pc is finished.
    bool stepCommands();
    // End of the list (also the end-event commands).
    void end();
    // Passes over a branch body to the next command at the current command's indent.
    void skipBranch();

    // Starts a child on a list owned elsewhere (a common event's commands), or on
    // a copy the child keeps (a map event page); false (nothing started) when calls
    // are nested too deep.
    bool startChild(const data::CommandList* list, int mapEvent, int commonEvent);
    bool startChildCopy(const data::CommandList& list, int mapEvent, int commonEvent);
    Interpreter* child() { return child_.get(); }
    const Interpreter* child() const { return child_.get(); }

    // Variable access relative to this interpreter's events.
    int32_t translateInt(int32_t v) const;
    int32_t translateString(int32_t v) const;
    int32_t readInt(int32_t v);
    void writeInt(int32_t v, int32_t value);
    // Whether v names an integer place (the store's answer, plain variables at once).
    bool isIntegerId(int32_t v);
    std::string readString(int32_t v);
    void writeString(int32_t v, const std::string& s);
    // Escape codes of a text, expanded for this interpreter.
    std::string expand(std::string_view text);
    // Only the value codes (texts that name files, events or addresses).
    std::string expandValues(std::string_view text);
    // The character a value names (read with this interpreter's forms): -2 the
    // hero, -3 .. -7 the five followers, -1 this interpreter's map event, 0 or
    // more a map event; nothing when it is not there.
    std::optional<int> resolveCharacter(int32_t v);

    // Flow-control state (the command handlers work on it).
    int32_t pc = 0;
    int32_t waitFrames = 0;
    bool waitingForMessage = false;
    bool waitAllMoves = false;
    bool keyInputPending = false;
    bool advanceNextFrame = true;
    std::array<int32_t, 256> branchResults{};  // by (unsigned) indent
    std::vector<int32_t> loopIndents, loopCounters;
    // The key input command's option, and its last reported key and pad button.
    int32_t keyInputOption = 0;
    core::KeyQueries keyQueries;
    // An open one-line text entry of the string operation.
    TextEntryWait textEntry;

    bool isMain() const { return isMain_; }
    int depth() const { return depth_; }
    int32_t mapEvent() const { return mapEvent_; }
    int32_t commonEvent() const { return commonEvent_; }
    int32_t startMap() const { return startMap_; }
    const data::CommandList* list() const { return list_; }
    const std::vector<int32_t>& currentArgs() const { return currentArgs_; }
    EventEngine& engine() { return engine_; }
    EventContext& context();
    // The player's own store, for commands that reach plain variables at once; nothing with other stores.
    VariableStore* variableStore() const { return store_; }

private:
    // A command as decoded, by position in the running list. It holds the
    // integers it was decoded from and is used while the command there has the
    // same ones (another list, a list changed in place: decoded again).
    struct Step {
        static constexpr size_t kMaxInts = 6;
        uint8_t count = 0;  // the integers held; 0 never decoded
        bool prepared = false;
        int32_t ints[kMaxInts] = {};
        PreparedCommand command;
        bool decodedFrom(const std::vector<int32_t>& v) const {
            if (v.size() != count) return false;
            for (size_t i = 0; i < count; ++i)
                if (ints[i] != v[i]) return false;
            return true;
        }
    };
    const Step& decodedStep(const CommandTable::Entry& entry, const data::EventCommand& cmd) {
        if ((size_t)pc < steps_.size() && steps_[(size_t)pc].decodedFrom(cmd.ints)) return steps_[(size_t)pc];
        return decodeStep(entry, cmd);
    }
    const Step& decodeStep(const CommandTable::Entry& entry, const data::EventCommand& cmd);

    void publishLocation();
    bool makeChild();

    EventEngine& engine_;
    bool isMain_;
    int depth_;
    int32_t startMap_ = 0;
    int32_t mapEvent_ = -1;
    int32_t commonEvent_ = -1;
    int32_t stepCount_ = 0;
    VariableStore* store_;  // the player's store (plain variables at once), or nothing
    const data::CommandList* list_ = nullptr;
    data::CommandList ownList_;
    std::vector<int32_t> currentArgs_;
    std::vector<Step> steps_;  // made when a list first needs it, as long as the longest such list
    std::unique_ptr<Interpreter> child_;
};

} // namespace event
