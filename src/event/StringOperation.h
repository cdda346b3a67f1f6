#pragma once
// The string operation: builds a text from a source (a literal, a string place,
// a file, a folder listing, a line the player types) and combines it with the
// target: assign, append, first line, first character, remove or replace all.
// Files are read, written and listed only inside the game folder.
#include <string>
#include <string_view>

namespace kit {
class Kit;
}

namespace event {

class CommandTable;
class EventEngine;
class Interpreter;
struct GameState;

void installStringOperation(CommandTable& table, EventEngine& engine, kit::Kit& kit, GameState& state);

// The text entry to draw for an interpreter: its child's, else its own (0: none).
int textEntryToDraw(const Interpreter& in);

// Text helpers of the command, by character: a match starts at a character
// boundary, so the trail byte of a double-byte character is never taken for
// the ASCII character of the same value.
// Every occurrence of `what` removed, searching again from the start after each removal.
std::string removeAll(std::string_view text, std::string_view what);
// Every occurrence replaced, left to right; the replacement is not searched again.
std::string replaceAll(std::string_view text, std::string_view what, std::string_view with);
// Every single-byte "\" doubled.
std::string doubleBackslashes(std::string_view text);
// Lone LFs as CR LF, the line ends of a written text file.
std::string withCrLf(std::string_view text);

} // namespace event
