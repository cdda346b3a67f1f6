#pragma once
// The party operation (270: members and their graphics, gathering, copy mode,
// opacity, stored graphics, followers) and the effect command (290: flash and
// shake of a character, effects on pictures, the map zoom).
namespace event {

class CommandTable;
struct GameState;

void installPartyAndEffects(CommandTable& table, GameState& state);

} // namespace event
