#pragma once
// End-to-end runs: a game folder written from a description, and the real Game
// program run headless on it.
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
    int exitStatus = -1;
    nlohmann::json state;  // the state dump (null when none was written)
    std::string stderrText;
    std::string stdoutText;
};

class GameFolderFixture {
public:
    // Builds the game described by `description` (see gamebuild) into a fresh folder.
    // Files it names are not checked: tests write them into the folder afterwards.
    explicit GameFolderFixture(const nlohmann::json& description);
    const TempDir& dir() const { return dir_; }
    std::string path() const { return dir_.str() + "/game"; }
    // Runs `Game --headless --game <folder> --dump-state ... <args>`.
    RunResult run(const std::vector<std::string>& args, const std::string& inputScript = "") const;

private:
    TempDir dir_;
};

// Runs the Game binary with exactly these arguments.
RunResult runGame(const std::vector<std::string>& args, const std::string& dumpPath = "");

} // namespace testsupport
