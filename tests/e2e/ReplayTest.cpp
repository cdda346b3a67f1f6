// Recording a scripted run and playing it back.
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using testsupport::GameFolderFixture;

namespace {

std::string readFile(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

const char* kScript =
    "3 down RIGHT\n20 down UP\n25 up RIGHT\n30 up UP\n35 press DOWN\n40 press DOWN\n45 press Z\n"
    "50 down X\n70 up X\n";

// A choice that the recorded keys decide, and a counter of confirm presses.
nlohmann::json choosingGame() {
    return nlohmann::json::parse(R"({
      "title": "R",
      "commonEvents": [
        {"name": "Ask", "trigger": "autorun", "condition": ["V9", "==", 0], "script": [
          {"message": "どれ？"},
          {"choices": ["a", "b", "c"], "branches": [
            [{"set": "V1", "=": 1}], [{"set": "V1", "=": 2}], [{"set": "V1", "=": 3}]]},
          {"set": "V9", "=": 1}]}
      ]})");
}

TEST(Replay, ARecordedRunPlaysBackToTheSameState) {
    GameFolderFixture game(choosingGame());
    std::string log = game.dir().str() + "/run.replay";
    auto recorded = game.run({"--frames", "60", "--record-replay", log}, kScript);
    ASSERT_EQ(recorded.exitStatus, 0) << recorded.stderrText;
    std::string text = readFile(log);
    ASSERT_EQ(text.rfind("REPLAY 1\n250 ", 0), 0u) << text;

    auto replayed = game.run({"--frames", "60", "--replay", log});
    ASSERT_EQ(replayed.exitStatus, 0) << replayed.stderrText;
    EXPECT_EQ(replayed.state["errors"].size(), 0u);
    // The choice was made by the recorded keys: two steps down from "a" past the top wrap.
    EXPECT_EQ(recorded.state["variables"][9], 1);
    EXPECT_EQ(recorded.state["variables"][1], 3);
    EXPECT_EQ(replayed.state["variables"][1], recorded.state["variables"][1]);
    EXPECT_EQ(recorded.state["input"], replayed.state["input"]);
    recorded.state.erase("messageBoxes");  // the first run also greets the player
    replayed.state.erase("messageBoxes");
    EXPECT_EQ(recorded.state, replayed.state);
}

TEST(Replay, TheEndOfTheLogIsReportedAndReturnsToTheTitle) {
    GameFolderFixture game(nlohmann::json{{"title", "R"}});
    std::string log = game.dir().str() + "/short.replay";
    std::ofstream(log) << "REPLAY 1\n250 5\n10 16\n";
    auto r = game.run({"--frames", "40", "--replay", log});
    EXPECT_EQ(r.exitStatus, 0);
    ASSERT_GE(r.state["errors"].size(), 1u);
    EXPECT_EQ(r.state["errors"][0]["message"], "リプレイデータが終了しました");
}

// A parallel common event that counts frames (V1) and watches the mouse: clicks
// counted in V2, the pointer's x in V3.
nlohmann::json watchingGame() {
    return nlohmann::json::parse(R"({
      "title": "W",
      "commonEvents": [
        {"name": "Watch", "trigger": "parallelAlways", "script": [
          {"set": "V1", "+=": 1},
          {"set": "V2", "+=": {"other": "mouseLeft"}},
          {"set": "V3", "=": "Sys71"}]}
      ]})");
}

TEST(Replay, CancelHeldStopsTheReplayAndReturnsToTheTitle) {
    GameFolderFixture game(watchingGame());
    std::string log = game.dir().str() + "/long.replay";
    std::ofstream(log) << "REPLAY 1\n250 5\n50 0\n";
    auto r = game.run({"--frames", "80", "--replay", log}, "10 down X\n11 up X\n");
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    // Stopped without the end-of-log message; the counter started again with the new play cycle.
    EXPECT_EQ(r.state["errors"].size(), 0u);
    EXPECT_LT(r.state["variables"][1].get<int>(), 75);
}

TEST(Replay, TheMouseDoesNotReachAReplayedGame) {
    GameFolderFixture game(watchingGame());
    std::string log = game.dir().str() + "/idle.replay";
    std::ofstream(log) << "REPLAY 1\n250 5\n100 0\n";
    auto r = game.run({"--frames", "30", "--replay", log}, "3 mouse 100 90\n4 down MOUSELEFT\n20 up MOUSELEFT\n");
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["variables"][1], 30);
    EXPECT_EQ(r.state["variables"][2], 0);
    EXPECT_EQ(r.state["variables"][3], 0);
}

TEST(Replay, MalformedFilesAreRefused) {
    GameFolderFixture game(nlohmann::json{{"title", "R"}});
    std::string log = game.dir().str() + "/bad.replay";
    std::ofstream(log) << "REPLAY 1\n999 1\n";
    auto r = game.run({"--frames", "5", "--replay", log});
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_NE(r.stderrText.find("line 2"), std::string::npos);
}

} // namespace
