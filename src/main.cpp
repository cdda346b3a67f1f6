// Game: plays a game folder in a window, or headless for tests and authors.
#include "kit/Kit.h"
#include "shell/CommandLine.h"
#include "shell/GameCheck.h"
#include "shell/Runtime.h"
#include "shell/StateDump.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string message;
    int status = 0;
    auto cl = shell::parseCommandLine(argc, argv, &message, &status);
    if (!cl) {
        std::fprintf(status == 0 ? stdout : stderr, "%s\n", message.c_str());
        return status;
    }
    if (cl->check) return shell::checkGame({cl->kit.gameFolder, cl->checkJson}, stdout, stderr);
    std::string error;
    auto kit = kit::Kit::create(cl->kit, &error);
    if (!kit) {
        std::fprintf(stderr, "Game: %s\n", error.c_str());
        return 2;
    }
    shell::RuntimeOptions options;
    options.testMode = cl->testMode;
    options.recordReplay = !cl->recordReplayPath.empty();
    if (!cl->replayPath.empty()) {
        std::ifstream f(cl->replayPath, std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        auto records = f ? shell::parseReplay(text.str(), &error) : std::nullopt;
        if (!records) {
            std::fprintf(stderr, "Game: %s: %s\n", cl->replayPath.c_str(), f ? error.c_str() : "cannot read");
            return 2;
        }
        options.replayFromStart = std::move(records);
    }
    // The state is dumped while the game still holds it (sound and speech go at shutdown).
    std::optional<bool> dumped;
    if (!cl->dumpStatePath.empty())
        options.atEnd = [&](const shell::Runtime& rt) { dumped = shell::writeStateDump(rt, cl->dumpStatePath); };
    shell::Runtime runtime(*kit, options);
    int exitStatus = runtime.run();
    // Every output the command line asked for is there, or the run says which is not.
    std::vector<std::string> problems = kit->screenshotProblems();
    if (options.recordReplay) {
        std::ofstream out(cl->recordReplayPath, std::ios::binary);
        out << shell::formatReplay(runtime.recordedReplay());
        if (!out) problems.push_back("cannot write " + cl->recordReplayPath);
    }
    // A start-up that failed never reached the end of the play cycles.
    if (!cl->dumpStatePath.empty() && !dumped) dumped = shell::writeStateDump(runtime, cl->dumpStatePath);
    if (dumped == false) problems.push_back("cannot write " + cl->dumpStatePath);
    for (const std::string& p : problems) std::fprintf(stderr, "Game: %s\n", p.c_str());
    if (!problems.empty() && exitStatus == 0) exitStatus = 3;
    return exitStatus;
}
