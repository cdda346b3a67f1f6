// Pictures, screen effects, panorama and fog in the real player, run headless.
#include "kit/Graphics.h"
#include "support/GameRun.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using testsupport::GameFolderFixture;
using nlohmann::json;

namespace {

// A game on one 20 x 15 map of blue tiles, running `script` once.
json game(const json& script, const json& systemTypes = json::array()) {
    json system = json::array({json{{"name", "Start position"}, {"entries", {{0, 0, 0}}}}});
    for (const json& t : systemTypes) system.push_back(t);
    std::vector<std::string> rows(15, std::string(20, 'b'));
    return json{{"title", "Pictures"},
                {"assetsAtRunTime", {"MapChip\\blue.png"}},
                {"tileSets", {{{"name", "t"}, {"base", "MapChip\\blue.png"}, {"baseTiles", 1}}}},
                {"maps", {{{"number", 0}, {"tileSet", 0}, {"legend", {{"b", 0}}}, {"layers", {rows}}}}},
                {"databases", {{"system", system}}},
                {"commonEvents",
                 {{{"name", "Run"}, {"trigger", "autorun"}, {"condition", {"V100", "==", 0}},
                   {"script", [&] {
                        json s = script;
                        s.push_back({{"set", "V100"}, {"=", 1}});
                        return s;
                    }()}}}}};
}

void writePng(const GameFolderFixture& g, const std::string& rel, int w, int h, const std::vector<uint32_t>& px) {
    auto bytes = testsupport::encodePng(w, h, px);
    g.dir().write("game/Data/" + rel, std::string(bytes.begin(), bytes.end()));
}
void writeSolid(const GameFolderFixture& g, const std::string& rel, int w, int h, uint32_t argb) {
    writePng(g, rel, w, h, std::vector<uint32_t>((size_t)w * h, argb));
}

struct Shot {
    kit::Graphics g;
    int handle = -1;
    explicit Shot(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
        handle = g.createGraphFromMem(bytes.data(), bytes.size());
    }
    uint32_t at(int x, int y) const { return g.graphPixel(handle, x, y) | 0xFF000000u; }
};

// A picture command: show `file` as `number` at (x, y).
json show(int number, const std::string& file, int x, int y, int length = 0, int flags = 0) {
    return {{"code", "picture"}, {"args", {flags, number, length, 1, 1, 1, 255, x, y, 100, 0}}, {"strings", {file}}};
}

TEST(PicturesInTheGame, LayersSitInTheFrameOrderAndTheToneDarkensOnlyTheMapsOwnDrawing) {
    GameFolderFixture g(game(json::array({show(-100000, "Picture\\red.png", 0, 0), show(-5, "Picture\\green.png", 64, 0),
                                          show(5, "Picture\\white.png", 128, 0),
                                          {{"set", "V1"}, {"=", {{"picture", 5}, {"field", "x"}}}},
                                          {{"wait", 10}},
                                          {{"code", "tone"}, {"args", {0, 0}}}})));
    writeSolid(g, "MapChip/blue.png", 32, 32, 0xFF0000FFu);
    writeSolid(g, "Picture/red.png", 32, 32, 0xFFFF0000u);
    writeSolid(g, "Picture/green.png", 32, 32, 0xFF00FF00u);
    writeSolid(g, "Picture/white.png", 32, 32, 0xFFFFFFFFu);
    const std::string before = g.dir().str() + "/before.png", after = g.dir().str() + "/after.png";
    auto r = g.run({"--frames", "20", "--screenshot", "5:" + before, "--screenshot", "20:" + after});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["errors"].size(), 0u);
    EXPECT_EQ(r.state["variables"][1], 128);
    const json& pictures = r.state["pictures"];
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0]["number"], -100000);
    EXPECT_EQ(pictures[2]["x"], 128);
    EXPECT_EQ(pictures[2]["opacity"], 255);
    EXPECT_EQ(r.state["screen"]["tone"], json({-255, -255, -255}));
    Shot b(before), a(after);
    EXPECT_EQ(b.at(16, 16), 0xFF0000FFu);   // under the lower tiles
    EXPECT_EQ(b.at(80, 16), 0xFF00FF00u);   // over them
    EXPECT_EQ(b.at(144, 16), 0xFFFFFFFFu);  // over the map
    EXPECT_EQ(b.at(300, 300), 0xFF0000FFu);
    EXPECT_EQ(a.at(80, 16), 0xFF00FF00u);   // pictures below 0 keep their colours in the toned map view
    EXPECT_EQ(a.at(300, 300), 0xFF000000u);
    EXPECT_EQ(a.at(144, 16), 0xFFFFFFFFu);  // pictures 0 and above are not
}

// A damaged picture file is refused at once and the game goes on: the picture
// beside it is shown.
TEST(PicturesInTheGame, ADamagedPictureFileIsRefusedAtOnce) {
    GameFolderFixture g(game(json::array({show(1, "Picture\\damaged.png", 0, 0), show(2, "Picture\\red.png", 64, 0)})));
    writeSolid(g, "MapChip/blue.png", 32, 32, 0xFF0000FFu);
    writeSolid(g, "Picture/red.png", 32, 32, 0xFFFF0000u);
    const auto damaged = testsupport::pngWithRunawayChunk();
    g.dir().write("game/Data/Picture/damaged.png", std::string(damaged.begin(), damaged.end()));
    const std::string shot = g.dir().str() + "/shot.png";
    const auto start = std::chrono::steady_clock::now();
    auto r = g.run({"--frames", "10", "--screenshot", "10:" + shot});
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    // The whole run, a sanitizer build on a busy machine included; reading bytes
    // that are not there took minutes.
    EXPECT_LT(took, std::chrono::seconds(60));
    Shot s(shot);
    EXPECT_EQ(s.at(16, 16), 0xFF0000FFu);  // the map where the damaged picture would be
    EXPECT_EQ(s.at(80, 16), 0xFFFF0000u);
}

// The effect command reaches the pictures in its number range, and only those.
TEST(PicturesInTheGame, TheEffectCommandMovesThePicturesOfItsRange) {
    // Target 0 (pictures), type 2 (offset move) by (64, 32) at once, on pictures 5..6.
    GameFolderFixture g(game(json::array({show(5, "Picture\\white.png", 128, 0), show(7, "Picture\\white.png", 0, 100),
                                          {{"code", "effect"}, {"args", {2 << 4, 0, 5, 6, 64, 32, 0}}},
                                          {{"wait", 2}}})));
    writeSolid(g, "MapChip/blue.png", 32, 32, 0xFF0000FFu);
    writeSolid(g, "Picture/white.png", 32, 32, 0xFFFFFFFFu);
    const std::string shot = g.dir().str() + "/shot.png";
    auto r = g.run({"--frames", "10", "--screenshot", "8:" + shot});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["errors"].size(), 0u);
    Shot s(shot);
    EXPECT_EQ(s.at(144, 16), 0xFF0000FFu);  // picture 5 left its place...
    EXPECT_EQ(s.at(208, 48), 0xFFFFFFFFu);  // ...for one 64 right and 32 down
    EXPECT_EQ(s.at(16, 116), 0xFFFFFFFFu);  // picture 7 is outside the range
}

TEST(PicturesInTheGame, ARuleTransitionRevealsTheNewScreenWhereTheRuleIsDark) {
    json rules = {{"type", 11}, {"entries", {{"Rule\\wipe.png"}}}};
    GameFolderFixture g(game(json::array({show(1, "Picture\\red.png", 0, 0),
                                          {{"wait", 2}},
                                          {{"code", "transitionSetting"}, {"args", {0, 20}}},
                                          {{"code", "prepareTransition"}},
                                          show(1, "Picture\\blue.png", 0, 0),
                                          {{"code", "executeTransition"}}}),
                             json::array({rules})));
    writeSolid(g, "MapChip/blue.png", 32, 32, 0xFF000000u);
    writeSolid(g, "Picture/red.png", 640, 480, 0xFFC80000u);
    writeSolid(g, "Picture/blue.png", 640, 480, 0xFF0000C8u);
    std::vector<uint32_t> wipe(64);
    for (uint32_t x = 0; x < 64; ++x) wipe[x] = 0xFF000000u | (x * 4) << 16 | (x * 4) << 8 | (x * 4);
    writePng(g, "Rule/wipe.png", 64, 1, wipe);
    const std::string mid = g.dir().str() + "/mid.png";
    auto r = g.run({"--frames", "40", "--screenshot", "14:" + mid});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_FALSE(r.state["screen"]["transitionActive"].get<bool>());
    EXPECT_FALSE(r.state["screen"]["drawSuspended"].get<bool>());
    Shot m(mid);
    EXPECT_EQ(m.at(5, 240), 0xFF0000C8u);    // the darkest rule column: new already
    EXPECT_EQ(m.at(635, 240), 0xFFC80000u);  // the brightest: still old
}

TEST(PicturesInTheGame, PicturesInsideMessagesComeFromTheGraphicCacheAndAMissingOneIsToldOnce) {
    GameFolderFixture g(game(json::array({{{"message", "\\img[Picture\\gem.png]\\img[Picture\\none.png]"}}})));
    writeSolid(g, "MapChip/blue.png", 32, 32, 0xFF000000u);
    writeSolid(g, "Picture/gem.png", 20, 20, 0xFF20E060u);
    const std::string shot = g.dir().str() + "/msg.png";
    auto r = g.run({"--frames", "30", "--screenshot", "30:" + shot});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    int boxes = 0;
    for (const json& b : r.state["messageBoxes"])
        boxes += b["text"].get<std::string>().find("none.png") != std::string::npos;
    EXPECT_EQ(boxes, 1);
    Shot s(shot);
    int gem = 0;
    for (int y = 0; y < 480; y += 2)
        for (int x = 0; x < 640; x += 2) gem += s.at(x, y) == 0xFF20E060u;
    EXPECT_EQ(gem, 100);  // the whole 20 x 20 picture, every second pixel
}

TEST(PicturesInTheGame, FogDriftsFromTheListAndAPanoramaTakesItsSettingsFromIt) {
    json layers = {{"type", 13},
                   {"entries", {{"Fog\\mist.png", 16, 0, 1}, {"Fog\\gone.png", 0, 0, 0}, {"sky.png", 2, 0, 5}}}};
    GameFolderFixture g(game(json::array({{{"set", "Sys65"}, {"=", 128}},
                                          {{"set", "Sys61"}, {"=", 0}},
                                          {{"set", "Sys66"}, {"=", 2}},
                                          {{"wait", 10}},
                                          {{"set", "Sys61"}, {"=", 1}}}),
                             json::array({layers})));
    writeSolid(g, "MapChip/blue.png", 32, 32, 0xFF0000FFu);
    writeSolid(g, "Fog/mist.png", 64, 64, 0xFFFFFFFFu);
    writeSolid(g, "sky.png", 64, 64, 0xFF00FF00u);
    const std::string shot = g.dir().str() + "/fog.png";
    auto r = g.run({"--frames", "30", "--screenshot", "5:" + shot});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    const json& sys = r.state["systemVariables"];
    EXPECT_EQ(sys[66], 2);
    EXPECT_EQ(sys[67], 2);  // the list entry's drift
    EXPECT_EQ(sys[62], 0);   // the missing fog 1 took its list entry's speeds
    EXPECT_EQ(r.state["layers"]["panorama"]["divisor"], 5);
    EXPECT_EQ(r.state["systemStrings"][30], "sky.png");  // the image's name goes to the text form
    EXPECT_EQ(r.state["systemStrings"][31], "Fog\\mist.png");  // the last image it could load
    // The missing fog image is reported once, not in every frame.
    ASSERT_EQ(r.state["errors"].size(), 1u);
    EXPECT_EQ(r.state["errors"][0]["message"], "フォグ画像1番に変更されましたが、画像がありません！");
    EXPECT_EQ(r.state["errors"][0]["location"], "Fog\\gone.png");
    // The fog is white at half opacity over the blue map: (128, 128, 255) or so.
    Shot s(shot);
    const uint32_t p = s.at(10, 10);
    EXPECT_NEAR((int)(p >> 16 & 255), 128, 2);
    EXPECT_EQ(p & 255, 255u);
}

} // namespace
