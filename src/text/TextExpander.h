#pragma once
// The escape-code expander: value codes ("\v[1]", "\s[2]", database cells, self
// variables) become the current values, display codes ("\c[2]", "\f[30]", "\!",
// "<C>", ...) become the internal control codes of ControlCodes.h that the text
// drawer acts on. Every command that takes text goes through it.
#include <cstddef>
#include <string>
#include <string_view>

namespace core {
class ErrorReporter;
}

namespace text {

class TextValues;

struct ExpandOptions {
    // The running interpreter: its map event (for "\self["), its common event (for
    // "\cself[") and its start map (whose self variables "\self[" reads).
    int mapEvent = -1;
    int commonEvent = -1;
    int map = -1;
    // Stop after the value codes; display codes stay in their escape form.
    bool valuesOnly = false;
    // Surround the text with prefix and suffix before anything is expanded.
    bool wrap = false;
    std::string prefix, suffix;
    // A first line "@" + digits carries a number for the game (system variable 0).
    bool leadingNumber = false;
};

struct ExpandEnv {
    TextValues& values;
    core::ErrorReporter& errors;
    // Runaway expansions are reported only to the game's author.
    bool testPlay = false;
};

// A value that names itself (a string variable holding its own code) would
// expand for ever: each kind of value code stops after this many replacements in
// one text, or when the text would grow beyond the length limit.
constexpr int kMaxReplacementsPerKind = 10000;
constexpr size_t kMaxExpandedLength = 1 << 20;
// Each replacement moves and searches the rest of the text; past this many bytes
// of such work in one text the value codes stop as well, so that a runaway value
// cannot hold up the game for seconds.
constexpr size_t kMaxReplacementWork = 32u << 20;

std::string expandText(std::string_view text, const ExpandOptions& options, const ExpandEnv& env);

// Turns the argument-less control codes back into their escape form, for texts
// that must be used as file names or plain text after expansion.
std::string restoreEscapes(std::string_view text);

} // namespace text
