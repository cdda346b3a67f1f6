/*
 * Runs the game program as a child process through the shell and gathers its exit status, both
 * output streams and an optional JSON state dump into a RunResult. GameFolderFixture builds a game
 * folder from a description once. Each run() then deletes any old dump and writes the input script
 * if there is one. It passes the folder and dump paths ahead of the caller's arguments to runGame.
 */
#include "support/GameRun.h"

#include "authoring/GameBuilder.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

// Wraps the text in single quotes for the shell, and each quote inside becomes '\'' (close,
// escaped quote, reopen), so it's turns into 'it'\''s'.
std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

} // namespace

RunResult runGame(const std::vector<std::string>& args, const std::string& dumpPath) {
    TempDir scratch;
    std::string cmd = quote(GAME_BINARY);
    for (const std::string& a : args) cmd += " " + quote(a);
    std::string errPath = scratch.str() + "/stderr.txt", outPath = scratch.str() + "/stdout.txt";
    cmd += " 2>" + quote(errPath) + " >" + quote(outPath);
    RunResult r;
    int rc = std::system(cmd.c_str());
    // Only a normal exit gives its status; a child ended by a signal gives -1.
    r.exitStatus = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.stderrText = slurp(errPath);
    r.stdoutText = slurp(outPath);
    if (!dumpPath.empty()) {
        std::string text = slurp(dumpPath);
        // Parses without exceptions, so malformed text leaves a discarded JSON value, while an
        // empty or missing file leaves state null.
        if (!text.empty()) r.state = nlohmann::json::parse(text, nullptr, false);
    }
    return r;
}

GameFolderFixture::GameFolderFixture(const nlohmann::json& description) {
    // Tests write the graphics and sounds their games use into the built folder.
    authoring::BuildOptions o;
    o.checkFiles = false;
    authoring::buildGame(description, path(), o);
}

RunResult GameFolderFixture::run(const std::vector<std::string>& extra, const std::string& inputScript) const {
    std::string dump = dir_.str() + "/state.json";
    std::remove(dump.c_str());
    std::vector<std::string> args = {"--headless", "--game", path(), "--dump-state", dump};
    if (!inputScript.empty()) {
        std::string scriptPath = dir_.str() + "/input.txt";
        std::ofstream(scriptPath, std::ios::binary) << inputScript;
        args.push_back("--input");
        args.push_back(scriptPath);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return runGame(args, dump);
}

} // namespace testsupport
