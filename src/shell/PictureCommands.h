#pragma once
// The picture command (150) in the command table: its arguments are read
// through the running interpreter and handed to the picture list.
#include "event/CommandTable.h"

namespace picture {
class Pictures;
}

namespace shell {

void installPictureCommands(event::CommandTable& table, picture::Pictures& pictures);

} // namespace shell
