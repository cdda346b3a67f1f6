#pragma once
// The places scripts keep values in, and the four access operations on VarIds:
// self variables of map events and common events, normal and spare variables,
// string variables, and the routes to system variables, character coordinates,
// random numbers and database cells. Reads never create places; writes grow the
// lists they need. Script errors go to the error screen and play goes on.
#include "event/EventContext.h"
#include "event/GameHost.h"
#include "event/GameState.h"
#include "event/SystemVariables.h"
#include "event/VarId.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class ErrorReporter;
struct Session;
}
namespace data {
class Database;
struct Databases;
}

namespace event {

class VariableStore final : public ValueStore {
public:
    // Bounds on what a script can make the store allocate: string variables and
    // map numbers above these are not stored (a sane game stays far below).
    static constexpr int kMaxStringVariables = 100000;
    static constexpr int kMaxMaps = 100000;
    static constexpr int kCommonSelfSlots = 100;
    static constexpr int kCommonSelfStrings = 5;

    VariableStore(core::Session& session, data::Databases& databases, core::ErrorReporter& errors, GameState& live);
    VariableStore(const VariableStore&) = delete;
    VariableStore& operator=(const VariableStore&) = delete;

    // Parts of the player that the later subsystems provide.
    void setHost(GameHost& host) { systemVariables_.setHost(host); }
    void setCharacters(CharacterQuery& characters) {
        characters_ = &characters;
        systemVariables_.setCharacters(characters);
    }

    // The fresh state of a play cycle: empty lists, one self-variable block per common event.
    void reset(int commonEventCount = 0);
    // Gives every common event its block (the common events are loaded later than
    // the store is reset); blocks beyond the common events are kept.
    void resizeCommonSelf(int commonEventCount);

    VariableStore* variableStore() override { return this; }

    int32_t readInt(VarId v) override { return readInt(v, nullptr); }
    void writeInt(VarId v, int32_t value) override { writeInt(v, value, nullptr); }
    std::string readString(VarId v) override { return readString(v, nullptr); }
    void writeString(VarId v, const std::string& s) override { writeString(v, s, nullptr); }
    bool isIntegerId(VarId v) override;
    void setMapSelector(int32_t map) override { mapSelector = map; }
    // Whether a database cell read failed since the last call (the flags are cleared).
    bool takeDatabaseRangeError() override;

    // `explicitDb` (when not null) replaces the changeable database, e.g. a save's
    // copy, and the changeable database's growth is skipped.
    int32_t readInt(VarId v, data::Database* explicitDb);
    void writeInt(VarId v, int32_t value, data::Database* explicitDb);
    std::string readString(VarId v, data::Database* explicitDb);
    void writeString(VarId v, std::string_view s, data::Database* explicitDb);

    // Normal and spare variables (2000000..2999999), the places most scripts use,
    // read and written without decoding the address; the same as readInt and
    // writeInt for these addresses (the one-shot map number is used up too).
    static constexpr bool isVariable(VarId v) { return v >= 2000000 && v < 3000000; }
    int32_t readVariable(VarId v) {
        mapSelector = -1;
        const size_t set = (size_t)(v - 2000000) / 100000, index = (size_t)v % 100000;
        if (set >= variableSets.size()) return 0;
        const std::vector<int32_t>& values = variableSets[set];
        return index < values.size() ? values[index] : 0;
    }
    void writeVariable(VarId v, int32_t value) {
        mapSelector = -1;
        const size_t set = (size_t)(v - 2000000) / 100000, index = (size_t)v % 100000;
        if (set >= variableSets.size()) variableSets.resize(set + 1);
        std::vector<int32_t>& values = variableSets[set];
        if (index >= values.size()) values.resize(index + 1);
        values[index] = value;
    }

    // The forms an interpreter uses: its running map event, common event and
    // start map turn the relative addresses into absolute ones first.
    int32_t readInt(const EventScope& scope, VarId v);
    void writeInt(const EventScope& scope, VarId v, int32_t value);
    std::string readString(const EventScope& scope, VarId v);
    void writeString(const EventScope& scope, VarId v, std::string_view s);

    // The game state the system variables read and write: the live one, or a
    // save's copy while a save is being examined.
    void setLink(GameState* state) { link_ = state ? state : &live_; }
    GameState& link() { return *link_; }
    SystemVariables& systemVariables() { return systemVariables_; }
    const SystemVariables& systemVariables() const { return systemVariables_; }

    int32_t mapSelector = -1;  // one-shot map number for map event self variables, -1 none
    std::vector<std::vector<std::vector<int32_t>>> mapSelfVariables;  // [map][event][slot 0..9]
    std::vector<std::vector<int32_t>> variableSets;  // [0] normal variables, [1..9] spare sets
    std::vector<std::string> stringVariables;
    std::vector<std::vector<int32_t>> commonSelfInts;       // [common event][slot 0..99]
    std::vector<std::vector<std::string>> commonSelfStrings;  // [common event][slot 5..9 -> 0..4]

private:
    int takeMap();
    // Grows the changeable database so that `entry` exists (reads and writes through VarIds).
    void growChangeable(int type, int entry);
    data::Database& changeable(data::Database* explicitDb);
    void reportAt(std::string message, std::string detail = {});

    core::Session& session_;
    data::Databases& dbs_;
    core::ErrorReporter& errors_;
    GameState& live_;
    GameState* link_;
    GameHost defaultHost_;
    CharacterQuery noCharacters_;
    CharacterQuery* characters_ = &noCharacters_;
    SystemVariables systemVariables_;
};

} // namespace event
