// The tile commands in the running player: tiles set with their autotiles
// re-derived, attributes changed and restored, the tile set exchanged.
#include "authoring/GameBuilder.h"
#include "kit/Kit.h"
#include "shell/Runtime.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Builds a game with tile set a (four base tiles, one autotile, B1 block) and tile set b (six base
// tiles, B2 upper). Map 0 is a 4 x 4 layer of tile 0. It then runs the given script for the given
// number of frames.
struct TileRun {
    testsupport::TempDir dir;
    std::unique_ptr<kit::Kit> kit;
    std::unique_ptr<shell::Runtime> rt;

    TileRun(const json& script, int frames) {
        json game = json::parse(R"({"title": "Tiles", "assetsAtRunTime": ["MapChip\\a.png", "MapChip\\w.png", "MapChip\\b.png"],
          "tileSets": [{"name": "a", "base": "MapChip\\a.png", "autotiles": ["MapChip\\w.png"], "baseTiles": 4,
                        "attributes": {"B1": "block"}},
                       {"name": "b", "base": "MapChip\\b.png", "baseTiles": 6, "attributes": {"B2": "upper"}}],
          "maps": [{"number": 0, "tileSet": 0, "legend": {"g": 0}, "layers": [["gggg", "gggg", "gggg", "gggg"]]}]})");
        // The autorun event runs only while V9 is 0. Each script sets V9 to 1 first, so its
        // commands run once.
        game["commonEvents"] = json::array({json{{"name", "Change"}, {"trigger", "autorun"},
                                                 {"condition", json::array({"V9", "==", 0})}, {"script", script}}});
        authoring::buildGame(game, dir.path());
        kit::KitOptions o;
        o.headless = true;
        o.gameFolder = dir.str();
        o.maxFrames = frames;
        o.noWait = true;
        kit = kit::Kit::create(o);
        rt = std::make_unique<shell::Runtime>(*kit, shell::RuntimeOptions{});
        rt->run();
    }
    // Reads layer 0 of the loaded map.
    int32_t tile(int x, int y) const { return rt->world.map.data.tile(0, x, y); }
};

TEST(TileCommands, SetTilesDerivesTheAutotilesAroundThem) {
    TileRun r(json::parse(R"([{"set": "V9", "=": 1}, {"code": "setTiles", "args": [1, 1, 1, 2, 2, 1]},
                               {"code": "setTiles", "args": [1, 3, 3, 1, 1, 9]}])"),
              3);
    // A 2 x 2 pond of autotile 1: each corner cell sees the pond on two sides and diagonally.
    EXPECT_EQ(r.tile(1, 1), 200214);
    EXPECT_EQ(r.tile(2, 1), 202041);
    EXPECT_EQ(r.tile(1, 2), 201402);
    EXPECT_EQ(r.tile(2, 2), 204120);
    // Cells outside the changed area keep tile 0.
    EXPECT_EQ(r.tile(0, 0), 0);
    EXPECT_EQ(r.tile(3, 3), 1);  // tile-set tile 9 is base tile 1
}

TEST(TileCommands, AttributesChangeAndComeBackAndTheTileSetIsExchanged) {
    // Attribute 9 is set to 16, and a second call with -3 and 16 follows. The current attributes
    // change, while initialAttributes still equals the tile set's own attributes.
    TileRun changed(json::parse(R"([{"set": "V9", "=": 1}, {"code": "tileAttribute", "args": [9, 16]},
                                     {"code": "tileAttribute", "args": [-3, 16]}])"),
                    3);
    const auto& attrs = changed.rt->world.map.tileSet.attributes;
    // Guards the index used by the checks below.
    ASSERT_GT(attrs.size(), 9u);
    EXPECT_EQ(attrs[9], 16);
    EXPECT_EQ(changed.rt->world.map.initialAttributes[9], changed.rt->world.map.tileSets[0].attributes[9]);

    // Here the second call, with -1000000 and 0, brings every attribute back to tile set 0's
    // values.
    TileRun restored(json::parse(R"([{"set": "V9", "=": 1}, {"code": "tileAttribute", "args": [9, 16]},
                                      {"code": "tileAttribute", "args": [-1000000, 0]}])"),
                     3);
    EXPECT_EQ(restored.rt->world.map.tileSet.attributes, restored.rt->world.map.tileSets[0].attributes);

    // Only tile sets 0 and 1 exist. After calls with 1 and then 2, the checks expect set 1 to be
    // in use, with initialAttributes following it.
    TileRun exchanged(json::parse(R"([{"set": "V9", "=": 1}, {"code": "changeTileSet", "args": [1]},
                                       {"code": "changeTileSet", "args": [2]}])"),
                      3);
    const map::GameMap& m = exchanged.rt->world.map;
    EXPECT_EQ(m.tileSet.images, m.tileSets[1].images);
    EXPECT_EQ(m.tileSet.attributes, m.tileSets[1].attributes);
    EXPECT_EQ(m.initialAttributes, m.tileSets[1].attributes);
    EXPECT_FALSE(m.graphicsChanged);  // a frame-wide flag, cleared as the frame ends
}

} // namespace
