// The demo game as a player gets it: built by gamebuild, run headless.
#include "kit/Graphics.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

TEST(Demo, RunsHeadlessAndWritesItsScreenshot) {
    testsupport::TempDir scratch;
    // Run on a copy: the player writes Game.ini into the game folder.
    std::filesystem::copy(DEMO_GAME_DIR, scratch.path() / "game", std::filesystem::copy_options::recursive);
    std::string dump = scratch.str() + "/s.json", shot = scratch.str() + "/a.png";
    auto r = testsupport::runGame({"--headless", "--frames", "120", "--dump-state", dump, "--screenshot",
                                   "60:" + shot, "--game", scratch.str() + "/game"},
                                  dump);
    EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
    ASSERT_TRUE(r.state.is_object());
    EXPECT_EQ(r.state["frame"], 120);
    EXPECT_EQ(r.state["runState"], 1);
    EXPECT_EQ(r.state["errors"].size(), 0u);
    EXPECT_EQ(r.state["map"], 0);  // the demo opens on its map
    EXPECT_EQ(r.state["mapData"]["loaded"], true);
    // The title picture has faded in over the map.
    ASSERT_EQ(r.state["pictures"].size(), 1u);
    EXPECT_EQ(r.state["pictures"][0]["number"], 10);
    EXPECT_EQ(r.state["pictures"][0]["opacity"], 255);
    // The screenshot is the map: the grass at the top left, no black screen.
    std::ifstream png(shot, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(png)), {});
    kit::Graphics g;
    int h = g.createGraphFromMem(bytes.data(), bytes.size());
    ASSERT_GT(h, 0);
    int w = 0, hh = 0;
    g.getGraphSize(h, &w, &hh);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(hh, 480);
    int nonBlack = 0;
    for (int y = 0; y < 480; y += 16)
        for (int x = 0; x < 640; x += 16) nonBlack += (g.graphPixel(h, x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(nonBlack, 1000);
}

} // namespace

namespace {

testsupport::RunResult runDemo(const testsupport::TempDir& scratch, const std::string& input, int frames) {
    std::filesystem::copy(DEMO_GAME_DIR, scratch.path() / "game", std::filesystem::copy_options::recursive);
    std::string dump = scratch.str() + "/s.json", script = scratch.str() + "/in.txt";
    std::ofstream(script) << input;
    return testsupport::runGame({"--headless", "--frames", std::to_string(frames), "--dump-state", dump, "--input",
                                 script, "--game", scratch.str() + "/game"},
                                dump);
}

TEST(Demo, TitleScreenChoosesToStartWithTheKeyboard) {
    testsupport::TempDir scratch;
    auto r = runDemo(scratch, "30 press Z\n", 90);
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["messages"]["lastChoiceResult"], 2);  // the first line: "はじめる"
    EXPECT_EQ(r.state["variables"][100], 1);
    EXPECT_EQ(r.state["variables"][1], 3);
    // The welcome message, as written and as the letters the window shows.
    const auto& m = r.state["messages"];
    EXPECT_EQ(m["lastMessage"], "\\c[1]赤い\\c[0]文字と\\c[2]青い\\c[0]文字、アイコン \\i[1]\\i[2]\\i[3] 宝石 \\img[Picture\\gem.png]\n"
                                "コインは \\c[3]3\\c[0] 枚あります。\\!\nキーを押すと続きます。");
    EXPECT_EQ(m["lastMessageLetters"], "赤い文字と青い文字、アイコン  宝石 \nコインは 3 枚あります。\nキーを押すと続きます。");
    // The parallel clock counts every frame while the title waits (V2 frames, V3
    // seconds) and stands still for the 45 frames of the transition into the night.
    EXPECT_EQ(r.state["variables"][2].get<int>(), 90 - 45);
    EXPECT_EQ(r.state["variables"][3].get<int>(), 0);
    EXPECT_TRUE(r.state["pictures"].empty());      // the title picture went with the transition
    EXPECT_EQ(r.state["systemVariables"][61], 0);  // the fog is on
}

TEST(Demo, TitleScreenQuitsWithTheJoypad) {
    testsupport::TempDir scratch;
    auto r = runDemo(scratch, "20 press PADDOWN\n30 press PAD1\n", 90);
    EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["runState"], -1);
    EXPECT_EQ(r.state["variables"][100], 2);
    EXPECT_LT(r.state["frame"].get<int>(), 90);
}

} // namespace

namespace {

TEST(Demo, TheHeroWalksWithItsFollowersAndTheViewScrolls) {
    testsupport::TempDir scratch;
    // Start, wait for the transition, read the welcome message, then hold left for
    // four tiles and up for two.
    auto r = runDemo(scratch, "30 press Z\n110 press Z\n140 press Z\n160 down LEFT\n192 up LEFT\n200 down UP\n216 up UP\n",
                     270);
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["errors"].size(), 0u);
    const auto& hero = r.state["hero"];
    EXPECT_EQ(hero["x"], 16);  // tile (8, 12) in half tiles, from the start at (12, 14)
    EXPECT_EQ(hero["y"], 24);
    EXPECT_EQ(hero["direction"], 8);
    // A parallel common event reads the hero's tile back through 9180000 and 9180001.
    EXPECT_EQ(r.state["variables"][10], 8);
    EXPECT_EQ(r.state["variables"][11], 12);
    // The followers retrace the hero's steps, a tile apart.
    const auto& f = r.state["followers"];
    EXPECT_EQ(f[0]["x"], 16);
    EXPECT_EQ(f[0]["y"], 26);
    EXPECT_EQ(f[1]["x"], 16);
    EXPECT_EQ(f[1]["y"], 28);
    // The view keeps the hero on row 7; on the left it stops at the map's edge.
    EXPECT_EQ(r.state["camera"]["x"], 0);
    EXPECT_EQ(r.state["camera"]["y"], 12 * 32 - 7 * 32);
    // The villager has wandered off its square.
    const auto& villager = r.state["mapEvents"][0];
    EXPECT_EQ(villager["id"], 1);
    EXPECT_NE(std::make_pair(villager["x"].get<int>(), villager["y"].get<int>()), std::make_pair(32, 22));
}

} // namespace

namespace {

TEST(Demo, TheDoorLeadsToTheShopWithANameEntryAKeyPromptAndPricesByName) {
    testsupport::TempDir scratch;
    // Start, walk to the door of the left house, type a name, look at the wares and buy a potion.
    auto r = runDemo(scratch,
                     "30 press Z\n110 press Z\n140 press Z\n160 down LEFT\n216 up LEFT\n220 down UP\n300 up UP\n"
                     "330 press Z\n350 text \"タロウ\"\n360 press ENTER\n390 press Z\n420 press Z\n450 press Z\n"
                     "480 press Z\n510 press Z\n540 press Z\n",
                     590);
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["errors"].size(), 0u);
    EXPECT_EQ(r.state["strings"][1], "タロウ");
    EXPECT_EQ(r.state["variables"][31], 10);   // the key prompt took the confirm key
    EXPECT_EQ(r.state["variables"][32], 50);   // prices read from the database by name
    EXPECT_EQ(r.state["variables"][33], 120);
    EXPECT_EQ(r.state["variables"][34], 1);    // one potion bought
    EXPECT_EQ(r.state["variables"][20], 150);
    // Back on the field, in front of the door.
    EXPECT_EQ(r.state["map"], 0);
    EXPECT_EQ(r.state["hero"]["x"], 10);
    EXPECT_EQ(r.state["hero"]["y"], 12);
}

TEST(Demo, TheTourTalksToTheGuardWatchesHisRoundAndTriesTheDoor) {
    testsupport::TempDir scratch;
    std::ifstream tour(DEMO_TOUR);
    const std::string input((std::istreambuf_iterator<char>(tour)), {});
    auto r = runDemo(scratch, input, 690);
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["errors"].size(), 0u);
    const auto& v = r.state["variables"];
    EXPECT_EQ(v[21], 2);  // the guard talked, walked his round by route and spoke again
    EXPECT_EQ(v[22], 1);  // the door was touched once
    EXPECT_GT(v[23].get<int>(), 30);  // the dancer's parallel page turns her every 15 frames
    const auto& events = r.state["mapEvents"];
    ASSERT_EQ(events.size(), 6u);  // five map events of the village and the record keeper
    const auto& guard = events[1];
    EXPECT_EQ(guard["id"], 2);
    EXPECT_EQ(guard["page"], 2);  // his third page, after the scene
    EXPECT_EQ(guard["x"], 36);    // two tiles up and two right of where he stood
    EXPECT_EQ(guard["y"], 20);
    // The door's route stepped the hero back off the doorstep with a thud (effect 2).
    const auto& effects = r.state["sound"]["loaded"][2];
    EXPECT_NE(std::find(effects.begin(), effects.end(), 2), effects.end());
    EXPECT_EQ(r.state["hero"]["x"], 44);
    EXPECT_EQ(r.state["hero"]["y"], 16);
    EXPECT_EQ(r.state["hero"]["direction"], 2);
    EXPECT_EQ(r.state["messages"]["lastMessage"], "扉には鍵がかかっている。");
}

} // namespace
