/*
 * Implements the value store by decoding each VarId into a range and sending the access to the
 * place it names: map or common self variables, variable sets, string variables, system variables,
 * character coordinates, random numbers or a database cell. Reads of a missing place give 0, an
 * empty string or the no-string text, while writes grow their lists through grownAt. mapSelector
 * is a one-shot map number: the scoped overloads set it to the scope's start map, and takeMap uses
 * it up, falling back to the session's current map. Script errors go through reportAt to the error
 * screen, and the call then returns normally.
 */
#include "event/VariableStore.h"

#include "core/ErrorReporter.h"
#include "core/Session.h"
#include "core/Text.h"
#include "data/Database.h"

namespace event {
namespace {

// In a common event's block, slots 5 to 9 hold strings and all other slots hold integers;
// readString and writeString map slot 5..9 to string index 0..4.
bool isStringSlot(int slot) { return slot >= 5 && slot <= 9; }

// The list grown to hold index i.
template <typename T>
T& grownAt(std::vector<T>& v, size_t i) {
    // Never shrinks the list; resize value-initialises new elements, so new ints are 0 and new
    // strings and inner lists are empty.
    if (v.size() <= i) v.resize(i + 1);
    return v[i];
}

// Fields 0 and 1 are the stored coordinates halved, matching writeInt, which doubles them; for
// example x = 13 gives field 0 = 6 and field 2 = 13.
int32_t coordField(const CharacterCoords& c, int field) {
    switch (field) {
        case 0: return c.x / 2;
        case 1: return c.y / 2;
        case 2: return c.x;
        case 3: return c.y;
        case 4: return c.heightOffset;
        default: return 0;
    }
}

} // namespace

// systemVariables_ is declared after defaultHost_ and noCharacters_, so both already exist when it
// is given references to them; link_ starts on the live state.
VariableStore::VariableStore(core::Session& session, data::Databases& databases, core::ErrorReporter& errors,
                             GameState& live)
    : session_(session),
      dbs_(databases),
      errors_(errors),
      live_(live),
      link_(&live),
      systemVariables_(session, live, defaultHost_, noCharacters_) {}

// Also points link_ back at the live state, undoing any setLink to a save's copy.
void VariableStore::reset(int commonEventCount) {
    mapSelector = -1;
    mapSelfVariables.clear();
    variableSets.clear();
    stringVariables.clear();
    commonSelfInts.clear();
    commonSelfStrings.clear();
    link_ = &live_;
    resizeCommonSelf(commonEventCount);
}

void VariableStore::resizeCommonSelf(int n) {
    // A negative count is treated as zero.
    const size_t count = n > 0 ? (size_t)n : 0;
    // Padded, never cut: a loaded game keeps the blocks of common events it has no more.
    if (commonSelfInts.size() < count) commonSelfInts.resize(count, std::vector<int32_t>(kCommonSelfSlots, 0));
    if (commonSelfStrings.size() < count) commonSelfStrings.resize(count, std::vector<std::string>(kCommonSelfStrings));
}

int VariableStore::takeMap() {
    // For example, with mapSelector 7 this returns 7 and clears it, so the next access falls back
    // to session_.currentMap.
    const int map = mapSelector >= 0 ? mapSelector : session_.currentMap;
    mapSelector = -1;
    return map;
}

void VariableStore::growChangeable(int type, int entry) {
    // Grows the type to entry + 1 entries so that index `entry` exists; a smaller entry leaves the
    // database as it is.
    if (dbs_.changeable.entryCount(type) <= entry) dbs_.changeable.setEntryCount(type, entry + 1, errors_);
}

data::Database& VariableStore::changeable(data::Database* explicitDb) {
    return explicitDb ? *explicitDb : dbs_.changeable;
}

void VariableStore::reportAt(std::string message, std::string detail) {
    errors_.showErrorScreen(message, errors_.errorLocationLine(), detail);
}

int32_t VariableStore::readInt(VarId v, data::Database* explicitDb) {
    const VarAddress a = decodeVarId(v);
    // Database ranges return before takeMap, so a database read does not use up mapSelector.
    if (v >= 1000000000) {
        switch (a.range) {
            case VarRange::UserDb: return dbs_.user.readIntCell(a.a, a.b, a.c, errors_);
            case VarRange::ChangeableDb:
                if (!explicitDb) growChangeable(a.a, a.b);
                return changeable(explicitDb).readIntCell(a.a, a.b, a.c, errors_);
            case VarRange::SystemDb: return dbs_.system.readIntCell(a.a, a.b, a.c, errors_);
            default: return 0;
        }
    }
    const int map = takeMap();
    switch (a.range) {
        case VarRange::Literal: return v;
        case VarRange::OldCommonSelf:
            reportAt(core::sjis("読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません"));
            return 0;
        case VarRange::MapSelf:
        case VarRange::RunningMapSelf: {
            if (map < 0 || (size_t)map >= mapSelfVariables.size()) return 0;
            const auto& events = mapSelfVariables[(size_t)map];
            if ((size_t)a.a >= events.size() || (size_t)a.b >= events[(size_t)a.a].size()) return 0;
            return events[(size_t)a.a][(size_t)a.b];
        }
        case VarRange::CommonSelf: {
            if (isStringSlot(a.b) || (size_t)a.a >= commonSelfInts.size()) return 0;
            const auto& slots = commonSelfInts[(size_t)a.a];
            return (size_t)a.b < slots.size() ? slots[(size_t)a.b] : 0;
        }
        case VarRange::Variable: {
            if ((size_t)a.a >= variableSets.size()) return 0;
            const auto& set = variableSets[(size_t)a.a];
            return (size_t)a.b < set.size() ? set[(size_t)a.b] : 0;
        }
        case VarRange::StringVariable:
            reportAt(core::formatText("「変数」呼び出し時の呼び出しIDが不適切です => ID %d", {v}));
            return -1;
        // Gives a value from 0 to a.a inclusive; for example, a.a = 5 gives 0..5.
        case VarRange::Random: return (int32_t)(session_.random.next() % ((uint32_t)a.a + 1));
        case VarRange::SystemVariable: return systemVariables_.read(*link_, a.a);
        case VarRange::EventCoord:
        case VarRange::HeroCoord: {
            CharacterCoords c;
            // The hero ranges always address CharacterQuery::kHero, whatever a.a holds.
            const int id = a.range == VarRange::HeroCoord ? CharacterQuery::kHero : a.a;
            // A character that coords cannot find reads as 0.
            return characters_->coords(id, c) ? coordField(c, a.b) : 0;
        }
        default: return 0;
    }
}

void VariableStore::writeInt(VarId v, int32_t value, data::Database* explicitDb) {
    const VarAddress a = decodeVarId(v);
    // The changeable database is matched by its decoded range before the 1200000000 threshold
    // below is checked.
    if (a.range == VarRange::ChangeableDb) {
        if (!explicitDb) growChangeable(a.a, a.b);
        data::Database& db = changeable(explicitDb);
        // A cell that does not exist (its type is missing) is skipped; only a
        // string cell is a script error here.
        if (!db.writeIntCell(a.a, a.b, a.c, value) && db.hasCell(a.a, a.b, a.c))
            reportAt(core::sjis("可変DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました"),
                     core::formatText("格納先 %d", {v}));
        return;
    }
    // All other ranges from 1200000000 up, which include the user and system databases, cannot
    // take an integer write here.
    if (v >= 1200000000) {
        reportAt(core::formatText("格納先 %d 代入値 %d  変数処理:エラー、代入できません", {v, value}));
        return;
    }
    const int map = takeMap();
    switch (a.range) {
        case VarRange::MapSelf:
        case VarRange::RunningMapSelf:
            // Map numbers are capped at kMaxMaps, so a script cannot make the outer list grow
            // without bound.
            if (map >= 0 && map < kMaxMaps) {
                auto& slots = grownAt(grownAt(mapSelfVariables, (size_t)map), (size_t)a.a);
                grownAt(slots, (size_t)a.b) = value;
            }
            break;
        case VarRange::CommonSelf:
            if (isStringSlot(a.b)) {
                errors_.showErrorScreen(core::sjis("整数をコモンセルフの文字列域に代入しようとしました"), "", "");
            } else if ((size_t)a.a < commonSelfInts.size()) {
                grownAt(commonSelfInts[(size_t)a.a], (size_t)a.b) = value;
            }
            break;
        case VarRange::Variable: grownAt(grownAt(variableSets, (size_t)a.a), (size_t)a.b) = value; break;
        case VarRange::SystemVariable: systemVariables_.write(*link_, a.a, value); break;
        case VarRange::EventCoord:
        case VarRange::HeroCoord: {
            const int id = a.range == VarRange::HeroCoord ? CharacterQuery::kHero : a.a;
            // The multiply is done in 64 bits, and the result is cast back to 32 bits before being
            // passed to setCoord.
            const int32_t twice = static_cast<int32_t>((int64_t)value * 2);
            switch (a.b) {
                case 0: characters_->setCoord(id, CoordField::X, twice); break;
                case 1: characters_->setCoord(id, CoordField::Y, twice); break;
                case 2: characters_->setCoord(id, CoordField::X, value); break;
                case 3: characters_->setCoord(id, CoordField::Y, value); break;
                case 4: characters_->setCoord(id, CoordField::HeightOffset, value); break;
                default: break;
            }
            break;
        }
        default: break;
    }
    // Literal and old common-self addresses reach the default case and store nothing; these checks
    // after the switch report them.
    if (v < 1000000) reportAt(core::formatText("格納先IDが1000000未満です => %d", {v}));
    if (a.range == VarRange::OldCommonSelf)
        reportAt(core::sjis("格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です、格納できません"));
}

// Unlike the integer accessors, this does not call takeMap, so a pending mapSelector survives a
// string read.
std::string VariableStore::readString(VarId v, data::Database* explicitDb) {
    const VarAddress a = decodeVarId(v);
    switch (a.range) {
        case VarRange::OldCommonSelf:
            reportAt(core::sjis("読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません"));
            return std::string(data::kNoStringText);
        case VarRange::CommonSelf: {
            // An integer slot gives the no-string text, while a missing block or string gives an
            // empty string.
            if (!isStringSlot(a.b)) return std::string(data::kNoStringText);
            if ((size_t)a.a >= commonSelfStrings.size()) return {};
            const auto& strings = commonSelfStrings[(size_t)a.a];
            const size_t i = (size_t)(a.b - 5);
            return i < strings.size() ? strings[i] : std::string();
        }
        case VarRange::StringVariable:
            return (size_t)a.a < stringVariables.size() ? stringVariables[(size_t)a.a] : std::string();
        case VarRange::SystemString: return systemVariables_.readString(a.a);
        case VarRange::UserDb: return dbs_.user.readStringCell(a.a, a.b, a.c, errors_);
        case VarRange::ChangeableDb:
            if (!explicitDb) growChangeable(a.a, a.b);
            return changeable(explicitDb).readStringCell(a.a, a.b, a.c, errors_);
        case VarRange::SystemDb: return dbs_.system.readStringCell(a.a, a.b, a.c, errors_);
        default: return std::string(data::kNoStringText);  // literals, integer places, unaddressed numbers
    }
}

void VariableStore::writeString(VarId v, std::string_view s, data::Database* explicitDb) {
    // Called for its side effect: no string range uses a map, but the one-shot selector is still
    // cleared.
    takeMap();
    const VarAddress a = decodeVarId(v);
    switch (a.range) {
        case VarRange::OldCommonSelf:
            reportAt(core::sjis("格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません"));
            return;
        case VarRange::CommonSelf:
            if (isStringSlot(a.b)) {
                auto& strings = grownAt(commonSelfStrings, (size_t)a.a);
                grownAt(strings, (size_t)(a.b - 5)).assign(s);
            } else {
                reportAt(core::sjis("文字列をコモンセルフの整数域に代入しようとしました"),
                         core::formatText("格納先 %d", {v}));
            }
            return;
        case VarRange::StringVariable:
            // Indices at or above kMaxStringVariables are dropped without any report.
            if (a.a < kMaxStringVariables) grownAt(stringVariables, (size_t)a.a).assign(s);
            return;
        case VarRange::SystemString: systemVariables_.writeString(a.a, s); return;
        case VarRange::ChangeableDb: {
            if (!explicitDb) growChangeable(a.a, a.b);
            data::Database& db = changeable(explicitDb);
            // The report appears only when the cell exists, so a missing cell fails silently; the
            // message wording depends on whether an explicit database was given.
            if (!db.writeStringCell(a.a, a.b, a.c, s) && db.hasCell(a.a, a.b, a.c))
                reportAt(core::sjis(explicitDb ? "可変DBの「文字列」を格納すべき場所に「変数」を代入しようとしました"
                                               : "DBの「文字列」を格納すべき場所に「変数」を代入しようとしました"),
                         core::formatText("格納先 %d", {v}));
            return;
        }
        default:
            reportAt(core::formatText(
                "格納先 %d 代入値「%s」  文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました", {v, s}));
            return;
    }
}

bool VariableStore::takeDatabaseRangeError() {
    // Reports a failure from any of the three databases and clears all three flags, so each call
    // covers only the reads since the previous call.
    const bool any = dbs_.user.errorFlag || dbs_.changeable.errorFlag || dbs_.system.errorFlag;
    dbs_.user.errorFlag = dbs_.changeable.errorFlag = dbs_.system.errorFlag = false;
    return any;
}

bool VariableStore::isIntegerId(VarId v) {
    // Addresses up to 16000000 are classified from their numeric ranges alone, without decoding.
    if (v <= 16000000) {
        if (v >= 1600005 && v <= 1600009) return false;
        if (v < 3000000) return true;
        // In this range the slot is v % 100, so slots 5 to 9 count as strings.
        if (v >= 15000000 && v <= 15999999) return !isStringSlot(v % 100);
        if (v <= 3999999) return false;
        if (v >= 9900000 && v <= 9999999) return false;
        return true;
    }
    const VarAddress a = decodeVarId(v);
    switch (a.range) {
        // Database cells are classed by the kind of item a.c in type a.a; the entry a.b does not
        // matter.
        case VarRange::UserDb: return dbs_.user.itemKind(a.a, a.c) == data::kDbInteger;
        case VarRange::ChangeableDb: return dbs_.changeable.itemKind(a.a, a.c) == data::kDbInteger;
        case VarRange::SystemDb: return dbs_.system.itemKind(a.a, a.c) == data::kDbInteger;
        default: return true;
    }
}

int32_t VariableStore::readInt(const EventScope& scope, VarId v) {
    // Numbers below 1000000 are literal values, returned untranslated and leaving mapSelector
    // unchanged; the scoped writeInt has no such shortcut, so a literal target reaches the error
    // report in writeInt.
    if (v < 1000000) return v;
    const VarId absolute = translateInt(scope, v);
    // Set after translation, so the takeMap call inside readInt resolves map self variables
    // against the scope's start map.
    mapSelector = scope.startMap;
    return readInt(absolute, nullptr);
}

void VariableStore::writeInt(const EventScope& scope, VarId v, int32_t value) {
    const VarId absolute = translateInt(scope, v);
    mapSelector = scope.startMap;
    writeInt(absolute, value, nullptr);
}

std::string VariableStore::readString(const EventScope& scope, VarId v) {
    const VarId absolute = translateString(scope, v);
    mapSelector = scope.startMap;
    return readString(absolute, nullptr);
}

void VariableStore::writeString(const EventScope& scope, VarId v, std::string_view s) {
    const VarId absolute = translateString(scope, v);
    mapSelector = scope.startMap;
    writeString(absolute, s, nullptr);
}

} // namespace event
