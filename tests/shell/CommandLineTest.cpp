/*
 * These tests cover the command-line parser through a helper that puts the program name first and
 * passes the words as a char* array, the way main receives them. Each test either checks fields of
 * the returned CommandLine, or, when nothing is returned, checks the status and message written
 * through the two out-parameters. Status is 2 with a reason for bad input and 0 for --version. The
 * cases cover the mode word, the game folder given as a word, as its Game.dat or through --game,
 * the run options, output folders, and --check with --json.
 */
#include "shell/CommandLine.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// args is taken by value so the program name can be inserted in place; argv holds pointers into
// the strings of args, which stay alive until parseCommandLine returns.
std::optional<shell::CommandLine> parse(std::vector<std::string> args, int* status, std::string* msg) {
    // Element 0 is the program name, so the parser sees the test's own words from argv[1] on.
    args.insert(args.begin(), "Game");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return shell::parseCommandLine((int)argv.size(), argv.data(), msg, status);
}

TEST(CommandLine, TestPlayOnlyForTheExactWord) {
    int status = -1;
    std::string msg;
    EXPECT_TRUE(parse({"Test_Of_Main"}, &status, &msg)->testMode);
    // The match is exact: lowercase or a leading space is not the mode word, and the folder cases
    // below show such a word is taken as the game folder instead.
    EXPECT_FALSE(parse({"test_of_main"}, &status, &msg)->testMode);
    EXPECT_FALSE(parse({" Test_Of_Main"}, &status, &msg)->testMode);
    // With no words at all the parse still succeeds and test mode stays off.
    EXPECT_FALSE(parse({}, &status, &msg)->testMode);
}

// The game folder as users type it and as a file manager passes it (the folder,
// or its Game.dat), before or after the mode word.
TEST(CommandLine, TheGameFolderIsAWordOrItsGameDat) {
    // game/ holds Game.dat and upper/ holds GAME.DAT, so the Game.dat name is matched without
    // regard to case; notes.txt gives a file that is not Game.dat.
    testsupport::TempDir dir;
    dir.write("game/Game.dat", "x");
    dir.write("upper/GAME.DAT", "x");
    dir.write("game/notes.txt", "x");
    const std::string game = dir.str() + "/game", upper = dir.str() + "/upper";
    const struct {
        std::vector<std::string> args;
        std::string folder;
        bool testMode;
    } cases[] = {
        {{}, ".", false},
        {{game}, game, false},
        {{game, "Test_Of_Main"}, game, true},
        {{"Test_Of_Main", game}, game, true},
        {{game + "/Game.dat"}, game, false},
        {{upper + "/GAME.DAT", "Test_Of_Main"}, upper, true},
        {{"--game", game + "/Game.dat"}, game, false},
        {{"--game", game, "Test_Of_Main"}, game, true},
        {{"no/such/folder"}, "no/such/folder", false},  // refused where the folder is opened, by name
        {{"test_of_main"}, "test_of_main", false},      // not the mode word: a folder of that name
    };
    // A path ending in Game.dat is cut back to its folder, and with no folder word at all the
    // folder is "."; the mode word may come before or after it.
    for (const auto& c : cases) {
        int status = -1;
        std::string msg;
        auto cl = parse(c.args, &status, &msg);
        ASSERT_TRUE(cl) << msg;
        EXPECT_EQ(cl->kit.gameFolder, c.folder) << msg;
        EXPECT_EQ(cl->testMode, c.testMode) << c.folder;
    }
    // Each refusal returns no CommandLine, sets status 2 and gives this exact message, which
    // quotes the clashing words so the user sees which ones conflict.
    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{game, upper}, "one game folder at most: '" + game + "' and '" + upper + "'"},
        {{"Test_Of_Main", "Test_Of_Main"}, "\"Test_Of_Main\" is given twice"},
        {{game, "--game", upper}, "give the game folder once: '" + game + "' or --game " + upper},
        {{game + "/notes.txt"}, "'" + game + "/notes.txt' is a file; give the game folder (where Game.dat is) or its Game.dat"},
        {{""}, "the game folder is an empty word"},
    };
    for (const auto& [args, message] : bad) {
        int status = -1;
        std::string msg;
        EXPECT_FALSE(parse(args, &status, &msg)) << message;
        EXPECT_EQ(status, 2);
        EXPECT_EQ(msg, message);
    }
}

TEST(CommandLine, VersionIsPrintedLikeHelp) {
    int status = -1;
    std::string msg;
    // --version also returns no CommandLine, but with status 0.
    EXPECT_FALSE(parse({"--version"}, &status, &msg));
    EXPECT_EQ(status, 0);
    // Only the shape is pinned: the text starts with "Game " and holds at least one digit.
    EXPECT_EQ(msg.rfind("Game ", 0), 0u) << msg;
    EXPECT_NE(msg.find_first_of("0123456789"), std::string::npos) << msg;
}

TEST(CommandLine, Options) {
    int status = -1;
    std::string msg;
    // --screenshot may repeat and each FRAME:PATH pair is kept in order; the --time value falls on
    // a leap day, and day 29 is read back from fixedTime.
    auto cl = parse({"--headless", "--frames", "120", "--screenshot", "60:a.png", "--screenshot", "61:b.png",
                     "--dump-state", "s.json", "--game", "dir", "--no-wait", "--time", "2024-02-29T23:59:58"},
                    &status, &msg);
    ASSERT_TRUE(cl) << msg;
    EXPECT_TRUE(cl->kit.headless);
    EXPECT_EQ(cl->kit.maxFrames, 120);
    ASSERT_EQ(cl->kit.screenshots.size(), 2u);
    EXPECT_EQ(cl->kit.screenshots[1].frame, 61);
    EXPECT_EQ(cl->kit.screenshots[1].path, "b.png");
    EXPECT_EQ(cl->dumpStatePath, "s.json");
    EXPECT_EQ(cl->kit.gameFolder, "dir");
    EXPECT_TRUE(cl->kit.noWait);
    EXPECT_EQ(cl->kit.fixedTime->day, 29);
}

TEST(CommandLine, BadOptionsSayWhyWithStatusTwo) {
    // Frame counts of zero or not a number, a screenshot without a frame or with frame 0, an
    // unknown option and month 13 all fail; here only a non-empty reason is required, the wording
    // is pinned in the next test.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--frames", "0"}, {"--frames", "x"},
                                         {"--screenshot", "a.png"}, {"--screenshot", "0:a.png"}, {"--bogus"},
                                         {"--time", "2024-13-01T00:00:00"}, {"--input", "x.txt"}}) {
        int status = -1;
        std::string msg;
        EXPECT_FALSE(parse(bad, &status, &msg)) << bad[0];
        EXPECT_EQ(status, 2) << bad[0];
        EXPECT_FALSE(msg.empty());
    }
}

TEST(CommandLine, MessagesSayWhatIsWanted) {
    // 2147483647 is the largest 32-bit int, so 2147483648 is one past the range and -3 is below
    // it; each message echoes the word exactly as given.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frames", "abc"}, "--frames wants a whole number from 1 to 2147483647, got 'abc'"},
        {{"--frames", "2147483648"}, "--frames wants a whole number from 1 to 2147483647, got '2147483648'"},
        {{"--frames", "-3"}, "--frames wants a whole number from 1 to 2147483647, got '-3'"},
        {{"--screenshot", "x:a.png"},
         "--screenshot wants FRAME:PATH with FRAME a whole number from 1 to 2147483647, got 'x:a.png'"},
        // Outputs into folders that are not there fail before the run, not silently after it.
        {{"--screenshot", "30:no-such-folder/f30.png"},
         "--screenshot no-such-folder/f30.png: the folder 'no-such-folder' does not exist"},
        {{"--dump-state", "no-such-folder/s.json"},
         "--dump-state no-such-folder/s.json: the folder 'no-such-folder' does not exist"},
        {{"--record-replay", "no-such-folder/r.txt"},
         "--record-replay no-such-folder/r.txt: the folder 'no-such-folder' does not exist"},
    };
    for (const auto& [args, message] : cases) {
        int status = -1;
        std::string msg;
        EXPECT_FALSE(parse(args, &status, &msg)) << args[0];
        EXPECT_EQ(status, 2) << args[0];
        EXPECT_EQ(msg, message);
    }
}

// The folder for --check comes from the next word or from --game, and --json may stand between
// --check and the folder.
TEST(CommandLine, CheckTakesItsFolderAfterItOrFromGame) {
    int status = -1;
    std::string msg;
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--check", "some/game"}, "some/game"},
        {{"--check", "--game", "other"}, "other"},
        {{"--check", "--json", "g"}, "g"},
    };
    for (const auto& [args, folder] : cases) {
        auto cl = parse(args, &status, &msg);
        ASSERT_TRUE(cl) << msg;
        EXPECT_TRUE(cl->check);
        EXPECT_EQ(cl->kit.gameFolder, folder);
    }
    EXPECT_TRUE(parse({"--check", "--json"}, &status, &msg)->checkJson);
    // --json alone is refused with status 2.
    EXPECT_FALSE(parse({"--json"}, &status, &msg));
    EXPECT_EQ(status, 2);
    EXPECT_EQ(msg, "--json needs --check");
}

} // namespace
