// Games with maps, run by the real player.
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::GameFolderFixture;

namespace {

const nlohmann::json kGame = nlohmann::json::parse(R"({
  "title": "Maps",
  "maps": [
    {"number": 0, "width": 20, "height": 15},
    {"number": 2, "file": "MapData\\Cave.mps", "width": 30, "height": 20, "loop": "both",
     "events": [{"x": 1, "y": 1}, {"x": 2, "y": 2}]}
  ],
  "databases": {"system": [{"name": "Start position", "entries": [[2, 4, 5]]}]}
})");

TEST(Maps, ThePartyIsPlacedOnTheStartMap) {
    GameFolderFixture game(kGame);
    auto r = game.run({"--frames", "10"});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["map"], 2);
    const auto& m = r.state["mapData"];
    EXPECT_EQ(m["loaded"], true);
    EXPECT_EQ(m["width"], 30);
    EXPECT_EQ(m["events"], 2);
    EXPECT_EQ(m["loopHorizontal"], true);
    EXPECT_EQ(m["frameCounter"], 10);
    EXPECT_EQ(r.state["errors"].size(), 0u);
}

TEST(Maps, AStartMapThatCannotLoadEndsWithStatusOne) {
    GameFolderFixture game(kGame);
    std::filesystem::remove(game.path() + "/Data/MapData/Cave.mps");
    auto r = game.run({"--frames", "10"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.state["frame"], 1);
    EXPECT_EQ(r.state["runState"], -1);
    ASSERT_FALSE(r.state["messageBoxes"].empty());
    const auto& box = r.state["messageBoxes"].back();
    EXPECT_EQ(box["title"], "読み込みエラー");
    EXPECT_NE(box["text"].get<std::string>().find("Data\\MapData\\Cave.mps がありません"), std::string::npos);
}

} // namespace
