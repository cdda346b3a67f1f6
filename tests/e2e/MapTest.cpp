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

namespace {

TEST(Maps, ScriptsReadTagsTileNumbersAndTheMapSize) {
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Tags",
      "assetsAtRunTime": ["MapChip\\b.png"],
      "tileSets": [{"name": "t", "base": "MapChip\\b.png", "baseTiles": 4, "tags": {"B1": 5, "B2": 7}}],
      "maps": [{"number": 0, "tileSet": 0, "legend": {"g": 0, "a": 1, "b": 2},
                "layers": [["gggg", "gaag", "gggg"], ["....", "..b.", "...."]]}],
      "commonEvents": [{"name": "Read", "trigger": "autorun", "condition": ["V9", "==", 0], "script": [
        {"set": "V1", "=": {"tileAt": [1, 1], "query": "tag"}},
        {"set": "V2", "=": {"tileAt": [1, 0], "query": "tileNumber"}},
        {"set": "V3", "=": {"tileAt": [2, 1], "query": "tag"}},
        {"set": "V4", "=": {"tileAt": [2, 1], "query": "tileNumber"}},
        {"set": "V5", "=": {"tileAt": [9, 9], "query": "tag"}},
        {"set": "V6", "=": {"other": "mapWidth"}},
        {"set": "V7", "=": {"other": "mapHeight"}},
        {"set": "V9", "=": 1}]}]
    })"));
    auto r = game.run({"--frames", "3"});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    const auto& v = r.state["variables"];
    // The tag of a tile comes from the lower half of the tile at the point.
    EXPECT_EQ(v[1], 5);
    EXPECT_EQ(v[2], 8);   // base tile 0 at (1, 0): tile-set tile number 8
    EXPECT_EQ(v[3], 7);   // the upper layer's tag wins
    EXPECT_EQ(v[4], 10);  // layer 2 holds base tile 2 at (2, 1)
    EXPECT_EQ(v[5], 0);   // off the map
    EXPECT_EQ(v[6], 4);
    EXPECT_EQ(v[7], 3);
}

} // namespace

namespace {

TEST(Maps, ScriptsReadAndMoveCharactersAndScrollTheView) {
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Characters",
      "maps": [{"number": 0, "width": 40, "height": 30, "events": [
        {"number": 3, "x": 5, "y": 6, "pages": [{"tile": 0, "direction": 4}]},
        {"number": 4, "x": 2, "y": 2, "pages": [{"tile": 0}]},
        {"number": 5, "x": 6, "y": 6, "pages": [{"tile": 0}]}]}],
      "databases": {"system": [{"name": "Start position", "entries": [[0, 10, 7]]}]},
      "commonEvents": [{"name": "Look", "trigger": "autorun", "condition": ["V9", "==", 0], "script": [
        {"set": "V1", "=": "EvPos3:0"},
        {"set": "V2", "=": {"character": 3, "field": "direction"}},
        {"set": "V3", "=": {"tileAt": [5, 6], "query": "event"}},
        {"set": "V4", "=": {"tileAt": [6, 6], "query": "blockedForHero"}},
        {"set": "V5", "=": {"tileAt": [7, 6], "query": "blockedForHero"}},
        {"code": "scroll", "args": [304, 5, 0]},
        {"set": "V6", "=": "Sys104"},
        {"set": "EvPos3:2", "=": 20},
        {"set": "HeroPos0", "=": 12},
        {"set": "V7", "=": "Sys35"},
        {"erase": 4},
        {"set": "V9", "=": 1}]}]
    })"));
    auto r = game.run({"--frames", "200"});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["errors"].size(), 0u);
    const auto& v = r.state["variables"];
    EXPECT_EQ(v[1], 5);
    EXPECT_EQ(v[2], 4);
    EXPECT_EQ(v[3], 3);
    EXPECT_EQ(v[4], 1);  // an event with a graphic stands there
    EXPECT_EQ(v[5], 0);
    // The hero stands at tile 10 (camera 16 pixels); the scroll waited for five tiles more.
    EXPECT_EQ(v[6], 16 + 5 * 32);
    EXPECT_EQ(v[7], 1);  // the hero walks to its new tile
    EXPECT_EQ(r.state["hero"]["x"], 24);
    const auto& events = r.state["mapEvents"];
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["x"], 20);
    EXPECT_EQ(events[1]["page"], -1);  // erased
    EXPECT_EQ(events[2]["page"], 0);
}

TEST(Maps, ScriptsSeeTheMainInterpreterAndSetTheScroll) {
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Scroll",
      "maps": [{"number": 0, "width": 30, "height": 20}],
      "commonEvents": [
        {"name": "Run", "trigger": "autorun", "condition": ["V9", "==", 0], "script": [
          {"set": "V1", "=": "Sys13"},
          {"set": "Sys104", "=": 5000}, {"set": "V2", "=": "Sys104"},
          {"set": "Sys105", "=": 5000}, {"set": "V3", "=": "Sys105"},
          {"set": "V9", "=": 1}]},
        {"name": "Watch", "trigger": "parallelAlways", "script": [{"set": "V4", "+=": "Sys13"}]}
      ]})"));
    auto r = game.run({"--frames", "5"});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    const auto& v = r.state["variables"];
    EXPECT_EQ(v[1], 1);    // the autorun event is running on the main interpreter
    EXPECT_EQ(v[4], 0);    // parallel events never see it: it ends within its frame
    EXPECT_EQ(v[2], 320);  // (30 - 20) tiles of 32 pixels
    EXPECT_EQ(v[3], 161);  // (20 - 15) x 32 + 1
}

} // namespace

namespace {

// A scene run by an automatic common event: routes for the hero and a map event,
// the wait for them, a map event's custom route, and a parallel page whose
// interpreter goes when a value switches its page off.
TEST(Maps, RoutesMoveCharactersAndParallelPagesFollowTheirPage) {
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Routes",
      "options": {"fullTileMoves": true},
      "maps": [{"number": 0, "width": 20, "height": 15, "events": [
        {"number": 1, "x": 2, "y": 2, "pages": [
          {"tile": 0, "trigger": "parallel", "script": [{"set": "V1", "+=": 1}]},
          {"tile": 0, "conditions": [["V5", "==", 1]]}]},
        {"number": 2, "x": 8, "y": 5, "pages": [{"tile": 0}]},
        {"number": 3, "x": 3, "y": 12, "pages": [
          {"tile": 0, "move": {"type": "custom", "frequency": 0, "commands": ["right", "right", {"assign": ["V8", 3]}]}}]}]}],
      "databases": {"system": [{"name": "Start position", "entries": [[0, 10, 7]]}]},
      "commonEvents": [{"name": "Scene", "trigger": "autorun", "condition": ["V9", "==", 0], "script": [
        {"moveRoute": "hero", "route": ["right", "right", "faceUp"]},
        {"moveRoute": 2, "route": ["down", "down", {"jump": [1, 0]}]},
        "waitMoves",
        {"set": "V2", "=": "HeroPos0"},
        {"set": "V3", "=": "EvPos2:0"},
        {"set": "V4", "=": "EvPos2:1"},
        {"set": "V5", "=": 1},
        {"wait": 2},
        {"set": "V6", "=": "V1"},
        {"wait": 10},
        {"set": "V7", "=": "V1"},
        {"set": "V9", "=": 1}]}]
    })"));
    auto r = game.run({"--frames", "120"});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["errors"].size(), 0u);
    const auto& v = r.state["variables"];
    EXPECT_EQ(v[9], 1);
    EXPECT_EQ(v[2], 12);  // two tiles right of the start
    EXPECT_EQ(v[3], 9);   // two down, then a jump one to the right
    EXPECT_EQ(v[4], 7);
    EXPECT_EQ(r.state["hero"]["direction"], 8);
    // The parallel page counted every frame until its page was switched off.
    EXPECT_GT(v[6].get<int>(), 10);
    EXPECT_EQ(v[6], v[7]);
    EXPECT_EQ(r.state["mapEvents"][0]["page"], 1);
    // Event 3 walked its own route and wrote a value at its end.
    EXPECT_EQ(r.state["mapEvents"][2]["x"], 10);
    EXPECT_EQ(v[8], 3);
}

} // namespace

namespace {

// A guard paces on a repeating route; a scene then switches his page (or erases
// him) and waits for the routes: the wait must end, else the game hangs.
TEST(Maps, AWaitForRoutesEndsWhenAPacingGuardChangesPageOrIsErased) {
    for (const char* change : {R"({"set": "V5", "=": 1})", R"({"erase": 1})"}) {
        nlohmann::json d = nlohmann::json::parse(R"({
          "title": "Guard",
          "options": {"fullTileMoves": true},
          "maps": [{"number": 0, "width": 20, "height": 15, "events": [
            {"number": 1, "x": 4, "y": 4, "pages": [{"tile": 0}, {"tile": 0, "conditions": [["V5", "==", 1]]}]}]}],
          "databases": {"system": [{"name": "Start position", "entries": [[0, 10, 7]]}]},
          "commonEvents": [{"name": "Scene", "trigger": "autorun", "condition": ["V9", "==", 0], "script": [
            {"moveRoute": 1, "route": {"commands": ["right", "left"], "repeat": true}},
            {"wait": 20},
            "CHANGE",
            "waitMoves",
            {"set": "V9", "=": 1}]}]
        })");
        d["commonEvents"][0]["script"][2] = nlohmann::json::parse(change);
        GameFolderFixture game(d);
        auto r = game.run({"--frames", "60"});
        ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
        EXPECT_EQ(r.state["errors"].size(), 0u) << change;
        EXPECT_EQ(r.state["variables"][9], 1) << change;
    }
}

// The map's zoom advances before the parallel scripts of the frame: a zoom that
// a parallel common event starts shows its first step in the next frame.
TEST(Maps, TheMapZoomAdvancesBeforeTheParallelScripts) {
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Zoom",
      "commonEvents": [
        {"name": "Count", "trigger": "parallelAlways", "script": [{"set": "V1", "+=": 1}]},
        {"name": "Zoom", "trigger": "parallel", "condition": ["V2", "==", 0], "script": [
          {"code": "effect", "args": [2, 10, 0, 0, 320, 240, 200]},
          {"set": "V2", "=": "V1"}]}]
    })"));
    auto r = game.run({"--frames", "6"});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    const auto& v = r.state["variables"];
    const int later = v[1].get<int>() - v[2].get<int>();  // frames after the one that started it
    ASSERT_GT(v[2].get<int>(), 0);
    ASSERT_LT(later, 10);
    // 100 to 200 over 10 frames: 10 percent a frame, from the next frame on.
    EXPECT_EQ(r.state["screen"]["zoom"], 100 + 10 * later);
}

// Scripts place the pointer where they read it: in a 16-pixel game both are
// game pixels, half the screen's.
TEST(Maps, AScriptPlacesThePointerWhereItReadsIt) {
    for (int tileSize : {16, 32}) {
        nlohmann::json d = nlohmann::json::parse(R"({
          "title": "Pointer",
          "commonEvents": [
            {"name": "Place", "trigger": "parallel", "condition": ["V1", "==", 0], "script": [
              {"set": "Sys71", "=": 100}, {"set": "Sys72", "=": 50}, {"set": "V1", "=": 1}]},
            {"name": "Watch", "trigger": "parallelAlways", "script": [
              {"set": "V3", "=": "Sys71"}, {"set": "V4", "=": "Sys72"}]}]
        })");
        d["options"] = {{"tileSize", tileSize}};
        GameFolderFixture game(d);
        auto r = game.run({"--frames", "5"});
        ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
        EXPECT_EQ(r.state["variables"][3], 100) << tileSize;
        EXPECT_EQ(r.state["variables"][4], 50) << tileSize;
        EXPECT_EQ(r.state["input"]["mouseX"], 100) << tileSize;
    }
}

} // namespace
