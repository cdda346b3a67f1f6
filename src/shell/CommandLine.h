#pragma once
// The command line of Game.
#include "kit/Kit.h"

#include <optional>
#include <string>
#include <vector>

namespace shell {

struct CommandLine {
    bool testMode = false;       // a word exactly "Test_Of_Main"; any other word names the game folder
    kit::KitOptions kit;
    std::string inputScriptPath;
    std::string dumpStatePath;
    std::string recordReplayPath;
    std::string replayPath;
    bool check = false;      // --check: report what in the game folder will fail, play nothing
    bool checkJson = false;  // --json: the report as JSON
};

// The game folder an argument names: the folder itself, or the folder of the
// Game.dat it names (as a file manager hands a file over). A path that is not
// there is returned as it is, to be reported where the folder is opened. For
// another file returns nothing with `why` set.
std::optional<std::string> gameFolderOf(const std::string& argument, std::string* why);

// Parses argv. On a bad command line returns nothing with `message` set and
// `status` 2; for --help and --version returns nothing with the text and status 0.
std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string* message, int* status);

} // namespace shell
