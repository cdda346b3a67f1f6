#pragma once
// Common events: the game's numbered global scripts, read from
// BasicData\CommonEvent.dat at every play-cycle start and extended at run time
// by ".common" files that scripts name.
#include "data/EventCommand.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {
class Kit;
}
namespace core {
class ErrorReporter;
}

namespace data {

enum CommonTrigger : int {
    kTriggerCalled = 0,          // runs only when called
    kTriggerAutoRun = 1,         // the main interpreter runs it while its condition holds
    kTriggerParallel = 2,        // runs in parallel while its condition holds
    kTriggerParallelAlways = 3,  // runs in parallel always
};

struct CommonEvent {
    int32_t number = 0;  // set to the event's position in the list after loading
    // Low 4 bits the trigger kind, high 4 bits the condition operator
    // (0 >, 1 >=, 2 ==, 3 <=, 4 <, 5 !=, 6 all bits of the value set).
    uint8_t trigger = 0x20;
    int32_t conditionVariable = 2000000;  // a VarId
    int32_t conditionValue = 0;
    std::array<uint8_t, 2> spareBytes{0, 0};
    std::string name;
    CommandList commands{EventCommand{}};
    // Kept for the authoring tool; the player does not interpret these.
    std::vector<uint8_t> bytes{0};
    std::string text;  // stored only when `bytes` is not empty
    bool newerLayout = true;  // the record carries the lists below
    std::vector<std::string> strings = std::vector<std::string>(10);
    std::vector<uint8_t> moreBytes = std::vector<uint8_t>(10, 0);
    std::vector<std::vector<std::string>> stringLists = std::vector<std::vector<std::string>>(10);
    std::vector<std::vector<int32_t>> intLists = std::vector<std::vector<int32_t>>(10);
    std::vector<int32_t> ints = std::vector<int32_t>(5, 0);

    int triggerKind() const { return trigger & 0x0F; }
    int conditionOperator() const { return trigger >> 4; }
};

// Events keep their place in memory when ".common" files append more, so a
// running script may refer to an event's command list while the table grows.
using CommonEventList = std::deque<CommonEvent>;

// Name -> number; with duplicate names the lowest number wins, unnamed events are left out.
using CommonEventNameIndex = std::unordered_map<std::string, int>;
CommonEventNameIndex buildCommonEventNameIndex(const CommonEventList& list);

// The outcome of decoding a common event file image (no messages shown).
struct CommonEventParse {
    enum class Status {
        Ok,
        BadStart,          // CommonEvent.dat: wrong start marker; ".common": wrong magic or N < 0
        BadEnd,            // CommonEvent.dat: wrong end marker (the records were read)
        Damaged,           // a record runs past the end of the file, or a route is refused
        ChecksumMismatch,  // CommonEvent.dat only
    };
    Status status = Status::Ok;
    int32_t count = 0;           // N from the file
    int recordMarkerFaults = 0;  // records with a wrong layout or end marker (read anyway)
    CommonEventList events;      // the records read, numbered by position
};

// CommonEvent.dat image (with its container header).
CommonEventParse parseCommonEventDat(std::vector<uint8_t> image);
// ".common" image; with `readRecords` false only the magic and N are read.
CommonEventParse parseCommonFile(const std::vector<uint8_t>& image, bool readRecords = true);

// One record (after the list's count).
bool readCommonEventRecord(DataReader& r, CommonEvent& e, int* recordMarkerFaults);
void writeCommonEventRecord(DataWriter& w, const CommonEvent& e);

constexpr std::string_view kCommonEventFile = "BasicData\\CommonEvent.dat";
constexpr int32_t kCommonFileMagic = 0x030C386C;

// Fills `list` from "Data\" + fileName. A missing file and every damaged record
// are reported with their message boxes; a checksum mismatch shows the error
// screen and asks the program to end. On failure the list holds what a caller
// may still use: nothing for a missing or damaged file, the records read when
// only the end marker was wrong. Returns true on success.
bool loadCommonEvents(kit::Kit& kit, core::ErrorReporter& errors, CommonEventList& list,
                      std::string_view fileName = kCommonEventFile);

// Appends the events of a ".common" file named by a script (a path inside the
// game folder) at `start`. The list grows to start + N, new places getting
// default events, and every event is renumbered by position. Events already in
// the list are never overwritten (one of them may be running): reading into
// places before the end is refused. Returns N, or -1 when the file cannot be
// opened, its magic is wrong, it is damaged, or start is negative or inside the
// list; the list is unchanged then.
int loadCommonEventFile(kit::Kit& kit, CommonEventList& list, std::string_view path, int start, bool read);

// Writers for the authoring tools: the masked CommonEvent.dat (seeds drawn from
// `seed`; `masked` false writes zero seeds) and a plain ".common" file.
std::vector<uint8_t> writeCommonEventDat(const CommonEventList& list, uint32_t seed, bool masked = true);
std::vector<uint8_t> writeCommonFile(const CommonEventList& list);

} // namespace data
