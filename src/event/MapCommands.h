#pragma once
// The commands that move the party and change the map: move a character or
// transfer the hero (130), let map events move during events (230, 231), and
// the tile commands (240 tile attribute, 241 tile set, 242 set tiles).
namespace event {

class CommandTable;
struct GameState;

void installMapCommands(CommandTable& table, GameState& state);

} // namespace event
