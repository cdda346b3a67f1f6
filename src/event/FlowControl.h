#pragma once
// Conditions, case branches, loops, labels, waits, and ending or erasing events.
namespace event {

class CommandTable;

void installFlowControl(CommandTable& table);

} // namespace event
