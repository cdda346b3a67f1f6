/*
 * Turns argv into a CommandLine. CLI11 gathers the options into raw strings and fields, then
 * parseCommandLine checks and converts them in a fixed order: the game argument, frames,
 * screenshots, output folders, time, and the headless-only options with the input script. It stops
 * at the first problem with a message and exit status 2, or with status 0 for help and version.
 * The helpers each validate one piece and return either the value or the reason it was refused.
 */
#include "shell/CommandLine.h"

#include <CLI/CLI.hpp>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace shell {
namespace {

// Only the exact shape YYYY-MM-DDTHH:MM:SS matches, and fields are checked against fixed bounds:
// 2024-13-01T00:00:00 fails on the month.
std::optional<kit::LocalTime> parseTime(const std::string& s) {
    std::smatch m;
    static const std::regex re(R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2}))");
    if (!std::regex_match(s, m, re)) return std::nullopt;
    kit::LocalTime t{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]),
                     std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6])};
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

// A count from 1 to INT_MAX written as plain digits.
std::optional<int> positiveWholeNumber(const std::string& s) {
    // At most 10 digits keeps stoll from overflowing. "0" fails n < 1, and "2147483648" passes the
    // length check but fails INT_MAX.
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const long long n = std::stoll(s);
    if (n < 1 || n > INT_MAX) return std::nullopt;
    return (int)n;
}

// The folder a file is to be written into must be there before the run starts,
// so that an output never goes missing without a word after a long run.
std::optional<std::string> missingFolder(const std::string& option, const std::string& path) {
    // A bare file name or an unset option has an empty parent and passes; the error_code keeps
    // is_directory from throwing, and an error counts as not a folder.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return std::nullopt;
    return option + " " + path + ": the folder '" + folder.string() + "' does not exist";
}

// The positional words: at most one mode word and at most one game folder, in
// either order.
std::optional<std::string> sortPositional(const std::vector<std::string>& words, CommandLine* cl,
                                          std::string* gameArgument) {
    // Only the exact word "Test_Of_Main" selects test play; any other word is taken as the game
    // folder.
    for (const std::string& w : words) {
        if (w == "Test_Of_Main") {
            if (cl->testMode) return "\"Test_Of_Main\" is given twice";
            cl->testMode = true;
        } else if (!gameArgument->empty()) {
            return "one game folder at most: '" + *gameArgument + "' and '" + w + "'";
        } else if (w.empty()) {
            return "the game folder is an empty word";
        } else {
            *gameArgument = w;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> gameFolderOf(const std::string& argument, std::string* why) {
    namespace fs = std::filesystem;
    const fs::path path(argument);
    std::error_code ec;
    // Existing folders and paths that do not exist are returned unchanged; only an existing file
    // is examined.
    if (!fs::exists(path, ec) || fs::is_directory(path, ec)) return argument;  // a missing folder is named later
    std::string name = path.filename().string();
    // ASCII-only lowercasing, so "GAME.DAT" and "Game.dat" both match.
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
    // A bare "Game.dat" has no parent, so the current folder "." is used.
    if (name == "game.dat") return path.has_parent_path() ? path.parent_path().string() : std::string(".");
    *why = "'" + argument + "' is a file; give the game folder (where Game.dat is) or its Game.dat";
    return std::nullopt;
}

std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string* message, int* status) {
    CommandLine cl;
    std::vector<std::string> positional;
    std::vector<std::string> shots;
    std::string time;
    std::string gameOption;
    CLI::App app{"Plays a game folder: Game [GAME] [Test_Of_Main] [options]", "Game"};
    app.add_option("GAME", positional,
                   "the game folder (where Game.dat is) or its Game.dat, default: the current folder; "
                   "\"Test_Of_Main\" selects test play");
    app.add_option("--game", gameOption, "the game folder, as GAME");
    app.set_version_flag("--version", std::string("Game ") + GAME_VERSION);
    app.add_flag("--headless", cl.kit.headless, "no window: virtual clock, scripted input");
    std::string frames;
    app.add_option("--frames", frames, "run this many frames, then end normally");
    app.add_option("--input", cl.inputScriptPath, "scripted input (headless)");
    app.add_option("--screenshot", shots, "FRAME:PATH - write the frame as PNG after that frame");
    app.add_option("--dump-state", cl.dumpStatePath, "write the game state as JSON at exit");
    app.add_flag("--no-wait", cl.kit.noWait, "do not pace frames");
    app.add_flag("--integer-scale", cl.kit.integerScale,
                 "show the picture only at whole multiples of its size (sharper pixels, wider black bars)");
    app.add_option("--time", time, "YYYY-MM-DDTHH:MM:SS: the local date and time the game sees");
    app.add_option("--record-replay", cl.recordReplayPath, "write the replay log of the run at exit");
    app.add_option("--replay", cl.replayPath, "play a recorded replay log from the start of the game");
    app.add_option("--audio-dump", cl.kit.audioDumpPath, "write every mixed sample as a WAV file (headless)");
    app.add_flag("--check", cl.check, "check the game folder (DIR, else --game) and report what will fail; play nothing");
    app.add_flag("--json", cl.checkJson, "with --check: the report as JSON");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        *message = app.help();
        *status = 0;
        return std::nullopt;
    } catch (const CLI::CallForVersion& e) {
        *message = e.what();
        *status = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        *message = std::string(e.what()) + "\nRun with --help for the options.";
        *status = 2;
        return std::nullopt;
    }
    // Every check after parsing fails through here with exit status 2.
    auto fail = [&](const std::string& why) -> std::optional<CommandLine> {
        *message = why;
        *status = 2;
        return std::nullopt;
    };
    if (cl.checkJson && !cl.check) return fail("--json needs --check");
    std::string gameArgument;
    if (auto why = sortPositional(positional, &cl, &gameArgument)) return fail(*why);
    // The folder may come from GAME or from --game, but not both.
    if (!gameArgument.empty() && !gameOption.empty())
        return fail("give the game folder once: '" + gameArgument + "' or --game " + gameOption);
    if (gameArgument.empty()) gameArgument = gameOption;
    if (!gameArgument.empty()) {
        std::string why;
        auto folder = gameFolderOf(gameArgument, &why);
        if (!folder) return fail(why);
        cl.kit.gameFolder = *folder;
    }
    if (!frames.empty()) {
        const auto n = positiveWholeNumber(frames);
        if (!n) return fail("--frames wants a whole number from 1 to 2147483647, got '" + frames + "'");
        cl.kit.maxFrames = *n;
    }
    for (const std::string& s : shots) {
        const size_t colon = s.find(':');
        // The split is at the first colon, so the path may hold colons: "10:C:\shot.png" gives
        // frame 10 and path "C:\shot.png".
        const auto frame = colon == std::string::npos ? std::nullopt : positiveWholeNumber(s.substr(0, colon));
        // An empty path after the colon, as in "10:", is refused as well.
        if (!frame || colon + 1 >= s.size())
            return fail("--screenshot wants FRAME:PATH with FRAME a whole number from 1 to 2147483647, got '" + s + "'");
        const std::string path = s.substr(colon + 1);
        if (auto why = missingFolder("--screenshot", path)) return fail(*why);
        cl.kit.screenshots.push_back({*frame, path});
    }
    // Unset options are empty paths, which missingFolder accepts, so only given paths are checked.
    for (const auto& [option, path] : {std::pair<const char*, const std::string&>{"--dump-state", cl.dumpStatePath},
                                       {"--record-replay", cl.recordReplayPath}})
        if (auto why = missingFolder(option, path)) return fail(*why);
    if (!time.empty()) {
        auto t = parseTime(time);
        if (!t) return fail("--time wants YYYY-MM-DDTHH:MM:SS, got '" + time + "'");
        cl.kit.fixedTime = t;
    }
    if (!cl.kit.audioDumpPath.empty() && !cl.kit.headless) return fail("--audio-dump needs --headless");
    if (!cl.inputScriptPath.empty()) {
        if (!cl.kit.headless) return fail("--input needs --headless");
        // The script is read whole while parsing, so a file that cannot be read stops the run
        // before it starts.
        std::ifstream f(cl.inputScriptPath, std::ios::binary);
        if (!f) return fail("cannot read the input script " + cl.inputScriptPath);
        std::stringstream ss;
        ss << f.rdbuf();
        cl.kit.inputScript = ss.str();
    }
    return cl;
}

} // namespace shell
