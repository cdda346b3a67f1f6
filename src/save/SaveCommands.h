#pragma once
// The save commands in the command table: 220 saves and loads, 221 reads a value
// out of a save, 222 writes a value into one.
#include "event/CommandTable.h"

#include <functional>

namespace save {

class SaveManager;

// After a successful load: `resumed` for a resumed game (the transition, the
// interrupted frame, the main interpreter stopped), `replayInstalled` for a
// replay taken from a save.
struct SaveCommandHooks {
    std::function<void()> resumed;
    std::function<void()> replayInstalled;
};

void installSaveCommands(event::CommandTable& table, SaveManager& saves, SaveCommandHooks hooks);

} // namespace save
