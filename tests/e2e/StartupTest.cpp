/*
 * Runs the game program headless on a generated game folder and checks its exit status, the state
 * it dumps at exit, its standard error and the files it leaves in the folder.
 * `GameFolderFixture::run` drives most tests, and `testsupport::runGame` is used where no folder,
 * an empty folder or a positional folder word is needed. The expected statuses are 0 for a normal
 * end, 1 for a missing or damaged Game.dat, 2 for a command line rejected before the run, and 3
 * for a screenshot that could not be taken, reported at exit.
 */
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using testsupport::GameFolderFixture;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string readFile(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Thirty frames with a screenshot requested at frame 10 must end with status 0, report frame 30
// and runState 1, and leave the image file behind.
TEST(Startup, HeadlessRunEndsNormallyAfterItsFrames) {
    GameFolderFixture game(nlohmann::json{{"title", "起動"}});
    std::string shot = game.dir().str() + "/shot.png";
    // A screenshot is given as "frame:path".
    auto r = game.run({"--frames", "30", "--screenshot", "10:" + shot});
    EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
    ASSERT_TRUE(r.state.is_object());
    EXPECT_EQ(r.state["frame"], 30);
    EXPECT_EQ(r.state["runState"], 1);
    EXPECT_EQ(r.state["title"], "起動");
    EXPECT_TRUE(std::filesystem::exists(shot));
    // A first run shows no box and says nothing; Game.ini is written with Start=0 in the end.
    EXPECT_EQ(r.state["messageBoxes"].size(), 0u);
    EXPECT_EQ(r.stderrText.find("[message box]"), std::string::npos) << r.stderrText;
    // rfind at position 0 only matches at the very start, so Game.ini must begin with "Start=0"
    // and a CRLF line end.
    EXPECT_EQ(readFile(game.path() + "/Game.ini").rfind("Start=0\r\n", 0), 0u);
}

// A Game.ini that still says Start=1 before the run must come back with SoftModeFlag=1, while the
// frame skip level 2 is both used and kept.
TEST(Startup, LeftOverStartOneChoosesSoftwareModeForGood) {
    GameFolderFixture game(nlohmann::json{{"title", "T"}});
    std::ofstream(game.path() + "/Game.ini", std::ios::binary) << "Start=1\r\nSoftModeFlag=0\r\nFrameSkip=2\r\n";
    auto r = game.run({"--frames", "3"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.state["frameSkip"], 2);
    std::string ini = readFile(game.path() + "/Game.ini");
    EXPECT_NE(ini.find("SoftModeFlag=1"), std::string::npos);
    EXPECT_NE(ini.find("FrameSkip=2"), std::string::npos);  // the level in use is written back at exit
}

// An empty temporary folder has no Game.dat, so the run must end with status 1 after exactly one
// message box and must not create Game.ini.
TEST(Startup, MissingGameDatEndsWithAMessageAndStatusOne) {
    testsupport::TempDir empty;
    std::string dump = empty.str() + "/s.json";
    auto r = testsupport::runGame({"--headless", "--game", empty.str(), "--dump-state", dump}, dump);
    EXPECT_EQ(r.exitStatus, 1);
    ASSERT_EQ(r.state["messageBoxes"].size(), 1u);
    EXPECT_EQ(r.state["messageBoxes"][0]["text"], "基本情報データ Game.dat がありません");
    EXPECT_FALSE(std::filesystem::exists(empty.str() + "/Game.ini"));
    // Standard error names the folder it looked in and how to give another.
    EXPECT_NE(r.stderrText.find("no Game.dat in " + std::filesystem::canonical(empty.path()).string()),
              std::string::npos) << r.stderrText;
    EXPECT_NE(r.stderrText.find("Game /path/to/game"), std::string::npos) << r.stderrText;
}

// As users type it and as a desktop entry's %f passes it: the folder or its Game.dat.
TEST(Startup, TheGameFolderIsTheWordOnTheCommandLine) {
    // Both a folder path and the path of its Game.dat are tried as the first word, and
    // "Test_Of_Main" as a second word must turn on testMode.
    GameFolderFixture game(nlohmann::json{{"title", "Named"}});
    const std::string dump = game.dir().str() + "/s.json";
    for (const std::string& where : {game.path(), game.path() + "/Game.dat"}) {
        // The dump is removed before each run so the second pass cannot pass on the first pass's
        // file.
        std::filesystem::remove(dump);
        auto r = testsupport::runGame({where, "Test_Of_Main", "--headless", "--frames", "2", "--dump-state", dump}, dump);
        EXPECT_EQ(r.exitStatus, 0) << where << ": " << r.stderrText;
        EXPECT_EQ(r.state["title"], "Named") << where;
        EXPECT_EQ(r.state["testMode"], true) << where;
    }
}

// Game.dat is cut to its first 25 bytes, so loading must fail with status 1 and the damaged-data
// message rather than abort.
TEST(Startup, DamagedGameDatIsReportedNeverACrash) {
    GameFolderFixture game(nlohmann::json{{"title", "T"}});
    std::string dat = game.path() + "/Game.dat";
    std::string bytes = readFile(dat);
    std::ofstream(dat, std::ios::binary) << bytes.substr(0, 25);
    auto r = game.run({"--frames", "2"});
    EXPECT_EQ(r.exitStatus, 1);
    ASSERT_EQ(r.state["messageBoxes"].size(), 1u);
    EXPECT_EQ(r.state["messageBoxes"][0]["text"], "基本情報データ Game.dat が破損しています");
}

// With tileSize 16 and frameRate 30 in the options, the state must show tile size 16 and a frame
// step of 2.
TEST(Startup, SixteenPixelGamesAndThirtyFramesPerSecond) {
    GameFolderFixture game(nlohmann::json{{"title", "T"}, {"options", {{"tileSize", 16}, {"frameRate", 30}}}});
    auto r = game.run({"--frames", "4"});
    EXPECT_EQ(r.state["tileSize"], 16);
    EXPECT_EQ(r.state["frameStep"], 2);
}

// No game folder is given; a non-numeric frame count must be rejected with status 2 and an error
// naming the option.
TEST(Startup, BadCommandLineSaysWhy) {
    auto r = testsupport::runGame({"--frames", "zero"});
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_NE(r.stderrText.find("--frames"), std::string::npos);
}

TEST(Startup, ScreenshotsThatCannotBeTakenAreReported) {
    GameFolderFixture game(nlohmann::json{{"title", "T"}});
    const std::string shot = game.dir().str() + "/late.png";
    // A frame after the last one of the run is a usage mistake, found before the run.
    auto late = game.run({"--frames", "20", "--screenshot", "21:" + shot});
    EXPECT_EQ(late.exitStatus, 2);
    EXPECT_NE(late.stderrText.find("the screenshot at frame 21"), std::string::npos) << late.stderrText;
    auto pastTheScript = game.run({"--screenshot", "700:" + shot});  // the run ends after 600 frames
    EXPECT_EQ(pastTheScript.exitStatus, 2);
    // A run that ends early, and a file that cannot be written, are said at exit with status 3.
    auto quit = game.run({"--frames", "100", "--screenshot", "50:" + shot}, "5 quit\n");
    EXPECT_EQ(quit.exitStatus, 3);
    EXPECT_NE(quit.stderrText.find("before the screenshot of frame 50"), std::string::npos) << quit.stderrText;
    // The path given is the folder itself, so writing the image fails at exit.
    auto unwritable = game.run({"--frames", "3", "--screenshot", "2:" + game.dir().str()});
    EXPECT_EQ(unwritable.exitStatus, 3);
    EXPECT_NE(unwritable.stderrText.find("cannot write the screenshot of frame 2"), std::string::npos);
    // None of these runs may leave late.png behind.
    EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST(Startup, ScriptedQuitEndsTheRun) {
    GameFolderFixture game(nlohmann::json{{"title", "T"}});
    // A scripted quit is a normal end, so the status is 0 even though fewer than the 100 requested
    // frames run.
    auto r = game.run({"--frames", "100"}, "5 quit\n");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_LE(r.state["frame"].get<int>(), 5);
}

} // namespace

namespace {

// Log.txt must not be created by a normal run, but it must be by a run with "Test_Of_Main".
TEST(Startup, TestPlayWritesTheKitLogAndNormalPlayDoesNot) {
    testsupport::GameFolderFixture game(nlohmann::json{{"title", "T"}});
    auto normal = game.run({"--frames", "2"});
    EXPECT_FALSE(std::filesystem::exists(game.path() + "/Log.txt"));
    auto test = game.run({"--frames", "2", "Test_Of_Main"});
    EXPECT_EQ(test.state["testMode"], true);
    std::ifstream f(game.path() + "/Log.txt", std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(f)), {});
    // The log is in the game's own encoding: "Main 初期化開始" in Shift-JIS.
    EXPECT_EQ(log.rfind("Main \x8f\x89\x8a\xfa\x89\xbb\x8a\x4a\x8e\x6e\n", 0), 0u);
}

} // namespace
