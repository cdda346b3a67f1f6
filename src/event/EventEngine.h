#pragma once
// The interpreters of a play cycle and their order in a frame: parallel common
// events, then the main interpreter, which picks its next piece of work (a
// reserved common event, a map event's start request, an auto-run common event).
#include "event/CommandTable.h"
#include "event/EventContext.h"
#include "event/Interpreter.h"

#include <functional>
#include <memory>
#include <vector>

namespace event {

// One parallel common event: its interpreter exists while the trigger's condition holds.
struct ParallelCommonRunner {
    int commonEvent = 0;
    std::unique_ptr<Interpreter> interpreter;
};

// The parallel interpreter of a map event whose active page runs in parallel.
struct MapEventRunner {
    int event = -1;
    std::unique_ptr<Interpreter> interpreter;
};

class EventEngine {
public:
    EventEngine(EventContext& context, const CommandTable& table);

    // New play cycle: a fresh main interpreter with the auto-run list of the common events.
    void reset();
    // Parallel common events start over: one runner per parallel common event, in order.
    void buildParallelRunners();
    // A whole frame of the interpreters without a map: the refresh when asked
    // for, the parallel common events, then the main interpreter.
    void runFrame();
    // The parallel common events, in common event order (after the map events).
    void runParallelCommons();
    // The main interpreter (after the map update).
    void runMain();

    // Map events: the map's events change (a map set-up) ...
    void clearMapEventRunners();
    // ... the page of the event at `index` (map order) changed: its parallel
    // interpreter is dropped, and made anew when the page runs in parallel ...
    void setMapEventParallel(size_t index, int eventNumber, bool parallel);
    // ... and it runs after the event's own update: started on the page's
    // commands whenever it is idle.
    void runMapEventParallel(size_t index);
    const std::vector<MapEventRunner>& mapEventRunners() const { return mapRunners_; }
    // The refresh asked for by conditionsDirty: page selection and parallel runners.
    void refreshConditions();
    // The work of an idle main interpreter; true when it started something.
    bool pickWork(Interpreter& main);
    // Whether a common event's trigger condition holds now.
    bool commonConditionHolds(int number);

    Interpreter& main() { return *main_; }
    const Interpreter& main() const { return *main_; }
    const std::vector<ParallelCommonRunner>& runners() const { return runners_; }
    EventContext& context() { return context_; }
    const CommandTable& table() const { return table_; }
    // Refreshing map event pages belongs to the map; it registers here.
    std::function<void()> refreshMapEventPages;
    // Polling a waiting key input command belongs to the input commands.
    std::function<void(Interpreter&)> pollKeyInput;
    // Polling an open text entry belongs to the string operation; true while the
    // player is still typing.
    std::function<bool(Interpreter&)> pollTextEntry;
    // An interpreter dropped while its text entry is open (a map change, a parallel
    // common event whose condition turned false, a map event's page change): the
    // entry closes as cancelled, so that key input works again.
    std::function<void(Interpreter&)> dropTextEntry;
    // Called as an interpreter is destroyed (windows that wait for it let go of it).
    std::function<void(const Interpreter*)> onInterpreterGone;

private:
    EventContext& context_;
    const CommandTable& table_;
    std::unique_ptr<Interpreter> main_;
    std::vector<int> autoRun_;
    std::vector<ParallelCommonRunner> runners_;
    std::vector<MapEventRunner> mapRunners_;
};

} // namespace event
