#pragma once
// The key input command: the game's buttons and directions, a keyboard key or
// a pad button as a number, at once or waiting until one is pressed.
#include <cstdint>

namespace core {
class InputState;
}

namespace event {

class CommandTable;
class EventEngine;
class Interpreter;
struct GameState;

void installKeyInput(CommandTable& table, EventEngine& engine, GameState& state);

// One evaluation of the key input with flags (argument 2) for an interpreter;
// `waiting` selects the newly-pressed and repeat rules of the waiting form.
int32_t evaluateKeyInput(Interpreter& in, const core::InputState& input, const GameState& state, int32_t flags,
                         bool waiting);

} // namespace event
