#pragma once
// Event calls: call an event at once as a child of the caller (210), reserve a
// common event or a map event's start for the main interpreter (211), and call
// a common event by its name (300), loading ".common" files on first use.
#include <cstdint>

namespace event {

class CommandTable;

void installEventCalls(CommandTable& table);

// The common event that an event number names (500000 + n, or 600100 + offset
// relative to the caller's common event `caller`, limited to the table); -1
// for a map event number.
int32_t commonEventOf(int32_t v, int32_t caller, int count);

} // namespace event
