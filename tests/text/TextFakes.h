/*
 * Gives the text tests in-memory backing for the text layer. FakeValues answers integer, string
 * and database-cell reads from maps, and FakeOwner steps through a command list by index. sj and
 * utf8 convert between the UTF-8 literals tests write and CP932, the encoding command strings
 * carry. Each integer read is logged together with the map chosen by the preceding selectMap,
 * which then falls back to -1, so a test can check which map a read was aimed at.
 */
#pragma once
// Stand-ins for the rest of the player in text tests: a value store with the
// default system variables, a system database, an error screen that records,
// and an interpreter that waits for the windows.
#include "support/RecordingErrors.h"
#include "data/EventCommand.h"
#include "kit/Encoding.h"
#include "text/MessageState.h"
#include "data/Database.h"
#include "text/TextValues.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace texttest {

inline std::string sj(std::string_view utf8) { return kit::utf8ToCp932(utf8); }
inline std::string utf8(std::string_view cp932) { return kit::cp932ToUtf8(cp932); }

class FakeValues final : public text::TextValues, public text::SystemDatabaseCells {
public:
    // Layout defaults scale with the tile size: 32 gives anchor 320, (int)137.6 = 137 and font 22,
    // while 16 gives 160, 68 and font 12.
    explicit FakeValues(int tileSize = 32) {
        using namespace text;
        for (int i : {SvMessageX, SvMessageY, SvChoiceX, SvChoiceY, SvDecisionSound, SvCursorSound, SvCancelSound})
            sys(i) = -1;
        sys(SvAnchorX) = tileSize * 10;
        sys(SvAnchorY) = (int)(tileSize * 4.3);
        sys(SvDefaultFontSize) = tileSize == 32 ? 22 : 12;
        sys(SvMessageSpeed) = 120;
        sys(SvWindowStartDelay) = 1;
        sys(SvDefaultSpeed) = 1000000;
        sys(SvChoiceSkinMode) = 1;
    }
    // Returns a reference into ints offset by kSystemVariableBase, so assigning through it creates
    // the entry.
    int32_t& sys(int index) { return ints[text::kSystemVariableBase + index]; }

    int32_t readInt(int32_t id) override {
        reads.push_back({id, selectedMap});
        selectedMap = -1;
        auto it = ints.find(id);
        // Ids never written read as 0.
        return it == ints.end() ? 0 : it->second;
    }
    void writeInt(int32_t id, int32_t value) override { ints[id] = value; }
    std::string readString(int32_t id) override {
        auto it = strings.find(id);
        if (it != strings.end()) return it->second;
        // Unset ids in the two ranges read as empty, and any other unset id reads as
        // data::kNoStringText.
        const bool stringPlace = (id >= 3000000 && id < 4000000) || (id >= 9900000 && id < 10000000);
        return stringPlace ? std::string() : std::string(data::kNoStringText);
    }
    void selectMap(int map) override { selectedMap = map; }

    int entryCount(int type) override {
        auto it = entryCounts.find(type);
        return it == entryCounts.end() ? 0 : it->second;
    }
    int32_t cellInt(int type, int entry, int item) override {
        auto it = dbInts.find({type, entry, item});
        return it == dbInts.end() ? 0 : it->second;
    }
    std::string cellString(int type, int entry, int item) override {
        auto it = dbStrings.find({type, entry, item});
        return it == dbStrings.end() ? std::string() : it->second;
    }
    void setColour(int entry, int r, int g, int b) {
        // Colours live in database type 12, items 0 to 2, and the entry count grows to cover the
        // entry: setColour(1, …) makes it at least 2.
        entryCounts[12] = std::max(entryCounts[12], entry + 1);
        dbInts[{12, entry, 0}] = r;
        dbInts[{12, entry, 1}] = g;
        dbInts[{12, entry, 2}] = b;
    }

    struct Read {
        int32_t id;
        int map;
    };
    std::map<int32_t, int32_t> ints;
    std::map<int32_t, std::string> strings;
    std::map<int, int> entryCounts;
    std::map<std::tuple<int, int, int>, int32_t> dbInts;
    std::map<std::tuple<int, int, int>, std::string> dbStrings;
    std::vector<Read> reads;
    int selectedMap = -1;
};

using testsupport::RecordingErrors;

// An interpreter running a list of commands, as far as the windows see it.
class FakeOwner final : public text::WindowOwner {
public:
    int mapEvent() const override { return mapEventNumber; }
    int commonEvent() const override { return commonEventNumber; }
    int startMap() const override { return map; }
    const data::EventCommand* nextCommand() const override {
        // Looks one past pc and yields null once pc is at the last command.
        return pc + 1 < list.size() ? &list[pc + 1] : nullptr;
    }
    void skipNextCommand() override { ++pc; }
    void setWaitingForMessage(bool w) override { waiting = w; }
    // Results are keyed by indent, so a later result at the same indent replaces the earlier one.
    void setBranchResult(int indent, int32_t value) override { results[indent] = value; }

    int mapEventNumber = -1, commonEventNumber = -1, map = 0;
    data::CommandList list;
    size_t pc = 0;
    bool waiting = false;
    std::map<int, int32_t> results;
};

inline data::EventCommand command(int code, std::vector<int32_t> args, std::vector<std::string> strings,
                                  uint8_t indent = 0) {
    data::EventCommand c;
    // The code goes first in ints with the arguments after it: command(102, {5}, …) gives {102,
    // 5}.
    c.ints = {code};
    c.ints.insert(c.ints.end(), args.begin(), args.end());
    c.strings = std::move(strings);
    c.indent = indent;
    return c;
}

} // namespace texttest
