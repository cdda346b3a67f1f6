#pragma once
// The command line of Game.
#include "kit/Kit.h"

#include <optional>
#include <string>
#include <vector>

namespace shell {

struct CommandLine {
    bool testMode = false;       // exactly "Test_Of_Main"
    kit::KitOptions kit;
    std::string inputScriptPath;
    std::string dumpStatePath;
    std::string recordReplayPath;
    std::string replayPath;
    bool check = false;      // --check: report what in the game folder will fail, play nothing
    bool checkJson = false;  // --json: the report as JSON
};

// Parses argv. On a bad command line returns nothing with `message` set and
// `status` 2; for --help returns nothing with the help text and status 0.
std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string* message, int* status);

} // namespace shell
