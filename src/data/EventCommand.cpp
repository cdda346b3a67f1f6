/*
 * Reads, writes and compares event commands and move routes. readCommandList reads a count and
 * then each command through readEventCommand, which reads at most one move route through
 * readMoveRoute; the writers mirror this nesting field for field. Readers check every count
 * against the bytes left before sizing a vector and stop at the first damaged record.
 */
#include "data/EventCommand.h"

#include "data/DataReader.h"

namespace data {

namespace {

// Smallest encodings, used to refuse counts that cannot fit in the bytes left.
constexpr size_t kMinRouteCommandBytes = 3;  // code, argument count, string length
constexpr size_t kMinCommandBytes = 4;       // integer count, indent, string count, route count

} // namespace

bool sameCommand(const EventCommand& a, const EventCommand& b) {
    if (a.ints != b.ints || a.indent != b.indent || a.strings != b.strings) return false;
    // Two commands without routes count as equal and a command with a route never equals one
    // without; otherwise routes are compared by content, so separately read copies match.
    if (!a.route || !b.route) return !a.route && !b.route;
    return *a.route == *b.route;
}

bool sameCommands(const CommandList& a, const CommandList& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameCommand(a[i], b[i])) return false;
    return true;
}

bool readMoveRoute(DataReader& r, MoveRoute& m) {
    // The file order differs from the order of the fields.
    m.animSpeed = r.u8();
    m.speed = r.u8();
    m.frequency = r.u8();
    m.moveType = r.u8();
    m.pageOptions = r.u8();
    m.routeFlags = r.u8();
    int32_t k = r.i32();
    if (!r.ok()) return false;
    // Example: with 30 bytes left, at most 10 route commands of 3 bytes each are accepted.
    if (k < 0 || k > kMaxRouteCommands || (size_t)k > r.remaining() / kMinRouteCommandBytes) {
        r.markDamaged();
        return false;
    }
    m.commands.assign((size_t)k, RouteCommand{});
    for (RouteCommand& c : m.commands) {
        c.code = r.u8();
        uint8_t n = r.u8();
        // The argument count is one byte, so at most 255 arguments, and it is checked against the
        // bytes left before the resize.
        if ((size_t)n * 4 > r.remaining()) {
            r.markDamaged();
            return false;
        }
        c.args.resize(n);
        for (int32_t& a : c.args) a = r.i32();
        c.text = r.shortString();
        if (!r.ok()) return false;
    }
    return r.ok();
}

bool readEventCommand(DataReader& r, EventCommand& c) {
    uint8_t n = r.u8();
    if ((size_t)n * 4 > r.remaining()) {
        r.markDamaged();
        return false;
    }
    c.ints.resize(n);
    for (int32_t& v : c.ints) v = r.i32();
    c.indent = r.u8();
    uint8_t m = r.u8();
    if ((size_t)m * 4 > r.remaining()) {
        r.markDamaged();
        return false;
    }
    c.strings.resize(m);
    for (std::string& s : c.strings) s = r.string();
    // A count above 1 still carries one route only.
    uint8_t routes = r.u8();
    // Cleared first so that a command reused for reading does not keep an earlier route when the
    // new record has none.
    c.route.reset();
    if (routes >= 1 && r.ok()) {
        auto route = std::make_shared<MoveRoute>();
        // On failure c.route stays empty.
        if (!readMoveRoute(r, *route)) return false;
        c.route = std::move(route);
    }
    return r.ok();
}

bool readCommandList(DataReader& r, CommandList& list) {
    int32_t count = r.count(kMinCommandBytes);
    list.clear();
    // The list is cleared before the check, so a bad count leaves it empty; a failure mid-list
    // leaves the later commands default with ints {0}.
    if (!r.ok()) return false;
    list.resize((size_t)count);
    for (EventCommand& c : list)
        if (!readEventCommand(r, c)) return false;
    return true;
}

void writeMoveRoute(DataWriter& w, const MoveRoute& m) {
    w.u8(m.animSpeed);
    w.u8(m.speed);
    w.u8(m.frequency);
    w.u8(m.moveType);
    w.u8(m.pageOptions);
    w.u8(m.routeFlags);
    w.i32((int32_t)m.commands.size());
    for (const RouteCommand& c : m.commands) {
        w.u8(c.code);
        // Counts are stored in one byte, so longer lists are cut on write: 300 arguments are
        // written as 255.
        const size_t n = c.args.size() > kMaxRouteArgs ? kMaxRouteArgs : c.args.size();
        w.u8((uint8_t)n);
        for (size_t i = 0; i < n; ++i) w.i32(c.args[i]);
        w.shortString(c.text);
    }
}

void writeEventCommand(DataWriter& w, const EventCommand& c) {
    // ints[0] is the code, so a cut command keeps its code and at most 254 arguments.
    const size_t n = c.ints.size() > kMaxCommandInts ? kMaxCommandInts : c.ints.size();
    w.u8((uint8_t)n);
    for (size_t i = 0; i < n; ++i) w.i32(c.ints[i]);
    w.u8(c.indent);
    const size_t m = c.strings.size() > kMaxCommandStrings ? kMaxCommandStrings : c.strings.size();
    w.u8((uint8_t)m);
    for (size_t i = 0; i < m; ++i) w.string(c.strings[i]);
    // Only 0 or 1 is written, matching the reader, which reads a single route for any count of 1
    // or more.
    w.u8(c.route ? 1 : 0);
    if (c.route) writeMoveRoute(w, *c.route);
}

void writeCommandList(DataWriter& w, const CommandList& list) {
    w.i32((int32_t)list.size());
    for (const EventCommand& c : list) writeEventCommand(w, c);
}

} // namespace data
