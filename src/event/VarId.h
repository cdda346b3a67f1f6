#pragma once
// A VarId is the signed 32-bit number by which a script names a value: a literal
// below 1000000, or the address of a place (variables, self variables, strings,
// system values, character coordinates, random numbers, database cells). The
// decimal digit groups of the number select the place.
#include <cstdint>

namespace event {

using VarId = int32_t;

enum class VarRange {
    Literal,             // v < 1000000, negatives included
    MapSelf,             // 1000000..1099999 and 1200000..1499999: a = event, b = slot
    RunningMapSelf,      // 1100000..1199999: slot b of the running map event (a = event digits)
    OldCommonSelf,       // 1500000..1599999: refused
    RunningCommonSelf,   // 1600000..1699999: slot b of the running common event
    Variable,            // 2000000..2999999: a = set (0 normal, 1..9 spare), b = index
    StringVariable,      // 3000000..3999999: a = index
    Random,              // 8000000..8999999: a = N, a number 0..N
    SystemVariable,      // 9000000..9099999: a = index
    EventCoord,          // 9100000..9179999: a = event, b = field
    HeroCoord,           // 9180000..9189999: b = field
    RunningEventCoord,   // 9190000..9199999: b = field of the running map event
    SystemString,        // 9900000..9999999: a = index
    CommonSelf,          // 15000000..15999999: a = common event, b = slot
    UserDb,              // 1000000000..1099999999: a = type, b = entry, c = item
    ChangeableDb,        // 1100000000..1199999999
    SystemDb,            // 1300000000..1399999999
    Unaddressed,
};

struct VarAddress {
    VarRange range = VarRange::Unaddressed;
    int32_t a = 0, b = 0, c = 0;
};

// Which place v names; truncating division and remainder on the signed value.
constexpr VarAddress decodeVarId(VarId v) {
    if (v < 1000000) return {VarRange::Literal, v};
    if (v < 1600000) {
        const int32_t event = (v % 100000) / 10, slot = v % 10;
        if (v >= 1500000) return {VarRange::OldCommonSelf};
        if (v >= 1100000 && v < 1200000) return {VarRange::RunningMapSelf, event, slot};
        return {VarRange::MapSelf, event, slot};
    }
    if (v < 1700000) return {VarRange::RunningCommonSelf, 0, v % 100};
    if (v < 2000000) return {};
    if (v < 3000000) return {VarRange::Variable, (v - 2000000) / 100000, v % 100000};
    if (v < 4000000) return {VarRange::StringVariable, v % 1000000};
    if (v < 8000000) return {};
    if (v < 9000000) return {VarRange::Random, v % 8000000};
    if (v < 9100000) return {VarRange::SystemVariable, v % 1000000};
    if (v < 9180000) return {VarRange::EventCoord, (v % 9100000) / 10, v % 10};
    if (v < 9190000) return {VarRange::HeroCoord, 0, v % 10};
    if (v < 9200000) return {VarRange::RunningEventCoord, 0, v % 10};
    if (v < 9900000) return {};
    if (v < 10000000) return {VarRange::SystemString, v % 100000};
    if (v < 15000000) return {};
    if (v < 16000000) return {VarRange::CommonSelf, (v % 1000000) / 100, v % 100};
    if (v < 1000000000) return {};
    const int32_t entry = (v % 1000000) / 100, item = v % 100;
    if (v < 1100000000) return {VarRange::UserDb, (v % 1000000000) / 1000000, entry, item};
    if (v < 1200000000) return {VarRange::ChangeableDb, (v % 1100000000) / 1000000, entry, item};
    if (v < 1300000000) return {};
    if (v < 1400000000) return {VarRange::SystemDb, (v % 1300000000) / 1000000, entry, item};
    return {};
}

// The place of a running event's relative address, in absolute form, as an
// interpreter translates it before it reaches the store. The sums are done in
// 64 bits and wrap to 32 like the 32-bit sums they stand for.
struct EventScope {
    int32_t mapEvent = -1;     // -1 when the interpreter runs no map event
    int32_t commonEvent = -1;  // -1 when it runs no common event
    int32_t startMap = -1;     // map the interpreter was started on
};

constexpr VarId translateInt(const EventScope& s, VarId v) {
    if (v >= 1100000 && v < 1200000) return static_cast<VarId>(1000000 + (int64_t)s.mapEvent * 10 + v % 10);
    if (v >= 1600000 && v < 1700000) return static_cast<VarId>(15000000 + (int64_t)s.commonEvent * 100 + v % 100);
    if (v >= 9190000 && v < 9200000) return static_cast<VarId>(9100000 + (int64_t)s.mapEvent * 10 + v % 10);
    return v;
}

constexpr VarId translateString(const EventScope& s, VarId v) {
    if (v >= 1600000 && v < 1700000) return static_cast<VarId>(15000000 + (int64_t)s.commonEvent * 100 + v % 100);
    return v;
}

} // namespace event
