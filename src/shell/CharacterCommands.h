#pragma once
// The commands the interpreters give the map and its characters: the scroll
// command and the move-route command.
#include "event/CommandTable.h"

namespace event {
struct GameState;
}
namespace map {
class World;
}

namespace shell {

void installCharacterCommands(event::CommandTable& table, map::World& world, event::GameState& state);

} // namespace shell
