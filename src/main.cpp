// Game: plays a game folder in a window, or headless for tests and authors.
#include "kit/Kit.h"
#include "shell/CommandLine.h"
#include "shell/Runtime.h"
#include "shell/StateDump.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string message;
    int status = 0;
    auto cl = shell::parseCommandLine(argc, argv, &message, &status);
    if (!cl) {
        std::fprintf(status == 0 ? stdout : stderr, "%s\n", message.c_str());
        return status;
    }
    std::string error;
    auto kit = kit::Kit::create(cl->kit, &error);
    if (!kit) {
        std::fprintf(stderr, "Game: %s\n", error.c_str());
        return 2;
    }
    shell::Runtime runtime(*kit, shell::RuntimeOptions{cl->testMode});
    int exitStatus = runtime.run();
    if (!cl->dumpStatePath.empty() && !shell::writeStateDump(runtime, cl->dumpStatePath))
        std::fprintf(stderr, "Game: cannot write %s\n", cl->dumpStatePath.c_str());
    return exitStatus;
}
