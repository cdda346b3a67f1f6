#pragma once
// The records every script is made of: event commands (a code with integer and
// text arguments, an indent) and move routes, with their binary readers and
// writers (common events, map event pages and save files share them).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace data {

class DataReader;
class DataWriter;

struct RouteCommand {
    uint8_t code = 0;
    std::vector<int32_t> args;
    std::string text;

    bool operator==(const RouteCommand&) const = default;
};

struct MoveRoute {
    uint8_t moveType = 0;   // 0 fixed, 1 custom route, 2 random, 3 toward the hero
    uint8_t animSpeed = 0;
    uint8_t speed = 0;
    uint8_t frequency = 0;
    uint8_t pageOptions = 0;  // bit 0 stepAnim, 1 walkAnim, 2 directionFix, 3 passThrough, 4 onTop, 5 fullHeight, 6 half row higher
    uint8_t routeFlags = 0;   // bit 0 repeat, 1 skip blocked moves, 2 wait
    std::vector<RouteCommand> commands;

    bool operator==(const MoveRoute&) const = default;
};

struct EventCommand {
    std::vector<int32_t> ints{0};  // ints[0] is the command code, ints[k] argument k
    uint8_t indent = 0;
    std::vector<std::string> strings;
    std::shared_ptr<const MoveRoute> route;  // move-route commands only

    int32_t code() const { return ints.empty() ? 0 : ints[0]; }
    // Argument k (1-based as in the command table), 0 when absent.
    int32_t arg(size_t k) const { return k < ints.size() ? ints[k] : 0; }
    int argCount() const { return ints.empty() ? 0 : (int)ints.size() - 1; }
    // Text argument i, empty when absent.
    const std::string& text(size_t i) const {
        static const std::string empty;
        return i < strings.size() ? strings[i] : empty;
    }
};

using CommandList = std::vector<EventCommand>;

// Equal codes, arguments, indents, texts and routes (routes compared by content).
bool sameCommand(const EventCommand& a, const EventCommand& b);
bool sameCommands(const CommandList& a, const CommandList& b);

// The most a record can hold: counts are stored in one byte.
constexpr size_t kMaxCommandInts = 255;
constexpr size_t kMaxCommandStrings = 255;
constexpr size_t kMaxRouteArgs = 255;
// A route with more commands than this is refused by the reader.
constexpr int32_t kMaxRouteCommands = 65536;

// Readers return false when the record is damaged (the reader is marked damaged
// too): a count beyond the bytes left, a route longer than kMaxRouteCommands.
bool readMoveRoute(DataReader& r, MoveRoute& route);
bool readEventCommand(DataReader& r, EventCommand& command);
// An int32 count, then that many commands (the list is replaced).
bool readCommandList(DataReader& r, CommandList& list);

void writeMoveRoute(DataWriter& w, const MoveRoute& route);
void writeEventCommand(DataWriter& w, const EventCommand& command);
void writeCommandList(DataWriter& w, const CommandList& list);

} // namespace data
