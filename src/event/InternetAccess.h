#pragma once
// The internet access command. The player never opens a connection: the
// request is accepted and nothing is transferred.
namespace event {

class CommandTable;

void installInternetAccess(CommandTable& table);

} // namespace event
