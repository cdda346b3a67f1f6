// Calls, texts, the database command, key input and map changes, run by the real player.
#include "kit/Encoding.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using testsupport::GameFolderFixture;

namespace {

TEST(Commands, ANameIsTypedIntoTheTextEntry) {
    // V9 is set last, so the autorun condition V9 == 0 turns false and the script runs once. Sys39
    // is read after each entry, into V1 and V2.
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Name",
      "commonEvents": [{"name": "Ask", "trigger": "autorun", "condition": ["V9", "==", 0], "script": [
        {"setText": "S1", "=": {"input": 8, "cancel": true}},
        {"set": "V1", "=": "Sys39"},
        {"setText": "S2", "=": {"input": 8, "cancel": true}},
        {"set": "V2", "=": "Sys39"},
        {"set": "V9", "=": 1}]}]
    })"));
    // The first entry is confirmed with ENTER at frame 6. The second gets "x" at frame 10 and is
    // cancelled with ESCAPE at frame 12.
    auto r = game.run({"--frames", "40"}, "5 text \"タロウ\\\\\"\n6 press ENTER\n10 text \"x\"\n12 press ESCAPE\n");
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["strings"][1], "タロウ\\\\\\\\");  // every typed "\" is stored doubled
    EXPECT_EQ(r.state["variables"][1], 0);
    EXPECT_EQ(r.state["strings"][2], "");
    // A cancelled entry leaves the string empty and Sys39 at -1, while the confirmed one gave 0.
    EXPECT_EQ(r.state["variables"][2], -1);
    EXPECT_EQ(r.state["variables"][9], 1);
}

TEST(Commands, AKeyPromptWaitsForThePress) {
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Keys",
      "commonEvents": [{"name": "Prompt", "trigger": "autorun", "condition": ["V9", "==", 0], "script": [
        {"code": "keyInput", "args": ["V1", 176]},
        {"set": "V2", "=": "Sys28"},
        {"code": "keyInput", "args": ["V3", 4480, 144, 0]},
        {"set": "V9", "=": 1}]}]
    })"));
    // 176 (0xB0): wait for confirm or cancel; 4480 (0x1180) with 144: wait for the Z key on the keyboard.
    auto r = game.run({"--frames", "60"}, "20 press X\n30 down Z\n31 up Z\n");
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    // Pressing X at frame 20 ends the first prompt and reports 11 into V1.
    EXPECT_EQ(r.state["variables"][1], 11);
    EXPECT_EQ(r.state["variables"][2], 21);  // the command after the report runs in the next frame
    // V3 gets 144 from holding Z at frame 30.
    EXPECT_EQ(r.state["variables"][3], 144);
    EXPECT_EQ(r.state["variables"][9], 1);
}

TEST(Commands, ACommonFileIsLoadedOnceAndReadsPricesByName) {
    // The first call loads Data\shop.common with argument 1, which takes the Ether branch. The
    // second reuses the loaded file with 0 for Potion. The third calls Price by the name the file
    // brought in, without naming the file.
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Shop",
      "databases": {"user": [{"name": "Items", "items": ["Name:string", "Price:int=10"],
                              "entries": [{"name": "Potion", "values": ["ポーション", 50]},
                                          {"name": "Ether", "values": ["エーテル", 120]}]}]},
      "commonEvents": [{"name": "Main", "trigger": "autorun", "condition": ["V9", "==", 0], "script": [
        {"callByName": "Data\\shop.common", "args": [1]},
        {"callByName": "Data\\shop.common", "args": [0]},
        {"callByName": "Price", "args": [0]},
        {"set": "V9", "=": 1}]}],
      "commonFiles": {"Data\\shop.common": [
        {"name": "Price", "script": [
          {"if": ["CSelf0", "==", 1], "then": [
             {"code": "database", "args": [0, 0, 0, 463360, "V1"], "strings": ["", "Items", "Ether", "Price"]}],
           "else": [
             {"code": "database", "args": [0, 0, 0, 463360, "V2"], "strings": ["", "Items", "Potion", "Price"]}]},
          {"set": "V3", "+=": 1}]}]}
    })"));
    // 463360 = 0x71200: read (0x1000) from the user database (0x200), type, entry and item by name (0x70000).
    auto r = game.run({"--frames", "5"});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["variables"][1], 120);
    EXPECT_EQ(r.state["variables"][2], 50);
    EXPECT_EQ(r.state["variables"][3], 3);  // twice from the file, once by the name it brought
    EXPECT_EQ(r.state["events"]["commonEvents"], 2);  // the file was read once
    EXPECT_EQ(r.state["errors"].size(), 0u);
}

TEST(Commands, ATransferLoadsTheOtherMap) {
    // V9 is set before the transfer so the autorun does not start again on the new map. Sys23 is
    // read before and after the transfer to see the map number change.
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Maps",
      "assetsAtRunTime": ["MapChip\\b.png"],
      "tileSets": [{"name": "t", "base": "MapChip\\b.png", "baseTiles": 4}],
      "maps": [{"number": 0, "width": 20, "height": 15},
               {"number": 1, "file": "MapData\\Two.mps", "width": 25, "height": 16}],
      "commonEvents": [{"name": "Go", "trigger": "autorun", "condition": ["V9", "==", 0], "script": [
        {"set": "V9", "=": 1},
        {"set": "V1", "=": "Sys23"},
        {"code": "transfer", "args": [-1, 3, 4, 1]},
        {"set": "V2", "=": "Sys23"}]}]
    })"));
    auto r = game.run({"--frames", "5"});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    // Sys23 follows the current map: 0 before the transfer, 1 after it.
    EXPECT_EQ(r.state["variables"][1], 0);
    EXPECT_EQ(r.state["variables"][2], 1);
    EXPECT_EQ(r.state["map"], 1);
    // The width of 25 comes from map 1's own file, so the new map's data was loaded, not only its
    // number.
    EXPECT_EQ(r.state["mapData"]["width"], 25);
    // The start position becomes (1, 3, 4).
    EXPECT_EQ(r.state["start"], nlohmann::json::array({1, 3, 4}));
}

TEST(Commands, ADatabaseCellBeyondTheAddressesIsRefusedAndTestPlaySaysSo) {
    // Data 12000 of type 0 cannot be turned into an address, so the command is refused. The same
    // game runs once normally and once as test play.
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Cells",
      "databases": {"changeable": [{"name": "Flags", "items": ["On"], "entries": [[0]]}]},
      "commonEvents": [{"name": "Main", "trigger": "autorun", "condition": ["V9", "==", 0], "script": [
        {"code": "database", "args": [0, 12000, 0, 0, 5]},
        {"set": "V9", "=": 1}]}]
    })"));
    const std::string said = "【DB操作】 タイプ0 データ12000 項目0 は番地にできないため";
    auto normal = game.run({"--frames", "5"});
    ASSERT_EQ(normal.exitStatus, 0) << normal.stderrText;
    EXPECT_EQ(normal.state["variables"][9], 1);
    // A normal run stays silent about the refusal.
    EXPECT_EQ(normal.stderrText.find(said), std::string::npos) << normal.stderrText;
    auto test = game.run({"--frames", "5", "Test_Of_Main"});
    ASSERT_EQ(test.exitStatus, 0) << test.stderrText;
    EXPECT_EQ(test.state["variables"][9], 1);
    EXPECT_EQ(test.state["errors"].size(), 0u);  // play is not stopped
    // The refused write adds no entry, so Flags still has its single entry.
    EXPECT_EQ(test.state["databases"]["changeable"][0]["entries"], 1);
    EXPECT_NE(test.stderrText.find(said), std::string::npos) << test.stderrText;
    std::ifstream f(game.path() + "/Log.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(f)), {});
    // Log.txt holds the message in CP932, so the search converts the UTF-8 text first.
    EXPECT_NE(log.find(kit::utf8ToCp932(said)), std::string::npos);
}

} // namespace
