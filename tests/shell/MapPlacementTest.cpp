// The party placed on the start map, run in-process so that the map and the
// screen can be looked at directly.
#include "authoring/GameBuilder.h"
#include "kit/Kit.h"
#include "shell/Runtime.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Does the whole run in its constructor: it builds the game into the temporary folder, adds the
// base tile image, and runs a headless kit without waiting for the given number of frames. Tests
// then only inspect the results.
struct InProcessRun {
    testsupport::TempDir dir;
    std::unique_ptr<kit::Kit> kit;
    std::unique_ptr<shell::Runtime> rt;
    int setUps = 0;
    int exitStatus = -1;

    InProcessRun(const json& description, int frames) {
        authoring::buildGame(description, dir.path());
        // A one-colour 32 x 32 base tile.
        dir.write("Data/MapChip/base.png",
                  [] {
                      auto png = testsupport::encodePng(32, 32, std::vector<uint32_t>(32 * 32, 0xFF3080C0u));
                      return std::string(png.begin(), png.end());
                  }());
        kit::KitOptions o;
        o.headless = true;
        o.gameFolder = dir.str();
        o.maxFrames = frames;
        o.noWait = true;
        kit = kit::Kit::create(o);
        rt = std::make_unique<shell::Runtime>(*kit, shell::RuntimeOptions{});
        // The hook is installed before run(), so every placement of a map during the run is
        // counted in setUps.
        rt->world.map.onSetUp = [this](map::GameMap&) { ++setUps; };
        exitStatus = rt->run();
    }
    // Collects the texts of the message boxes the kit showed during the run, in order.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> v;
        for (const auto& b : kit->messageBoxes()) v.push_back(b.text);
        return v;
    }
};

// The single tile set uses the base image as its only base tile. Maps are added only when they are
// not null, so game(nullptr) gives a description with no maps at all.
json game(json maps) {
    // InProcessRun writes the base image into the built folder.
    json d{{"title", "T"},
           {"assetsAtRunTime", {"MapChip\\base.png"}},
           {"tileSets", json::array({json{{"base", "MapChip\\base.png"}, {"baseTiles", 1}}})}};
    if (!maps.is_null()) d["maps"] = std::move(maps);
    return d;
}

TEST(Placement, LoadsTheStartMapOnceAndDrawsIt) {
    // A 2 x 2 map whose every cell is legend g (tile 0), looping both ways, run for 6 frames.
    InProcessRun r(game(json::array({json{{"layers", json::array({json::array({"gg", "gg"})})},
                                 {"legend", {{"g", 0}}},
                                 {"loop", "both"}}})),
          6);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.rt->session.currentMap, 0);
    EXPECT_TRUE(r.rt->world.map.loaded);
    EXPECT_TRUE(r.rt->world.map.loopHorizontal);
    EXPECT_EQ(r.setUps, 1);  // placed once, not every frame
    // The counter equals the frame count, so the map was updated in every frame.
    EXPECT_EQ(r.rt->world.map.frameCounter, 6);
    // A looping 2 x 2 map of one tile fills the screen.
    EXPECT_EQ(r.kit->graphics().pixel(639, 479), 0xFF3080C0u);
    EXPECT_EQ(r.kit->graphics().pixel(0, 0), 0xFF3080C0u);
}

TEST(Placement, AMapThatCannotLoadEndsThePlayWithStatusOne) {
    // Map number 5 is given a size but no layers. The run is expected to end with the data-error
    // status and a quit state, without the map ever being placed.
    InProcessRun missing(game(json::array({json{{"number", 5}, {"width", 2}, {"height", 2}}})), 6);
    EXPECT_EQ(missing.exitStatus, shell::kExitDataError);
    EXPECT_EQ(missing.rt->session.runState, core::kQuit);
    EXPECT_EQ(missing.rt->session.currentMap, 0);
    EXPECT_EQ(missing.boxTexts().back(), "マップファイル名が設定されていないマップに移動しようとしました。");
    EXPECT_EQ(missing.setUps, 0);
}

TEST(Placement, TheMapListGivesLoopAndPanorama) {
    InProcessRun r(game(json::array({json{{"number", 0}, {"width", 3}, {"height", 3}, {"loop", "vertical"},
                                          {"panorama", 4}}})),
                   2);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(r.rt->world.map.loopVertical);
    EXPECT_FALSE(r.rt->world.map.loopHorizontal);
    EXPECT_EQ(r.rt->world.map.panorama, 4);
    EXPECT_EQ(r.rt->gameState.panorama, 4);  // system variable 66
    EXPECT_EQ(r.rt->world.map.data.width, 3);
}

TEST(Placement, AStartMapMissingFromTheListEndsThePlay) {
    json d = game(json::array({json{{"width", 2}, {"height", 2}}}));
    // The system database's start position names map 7, which the map list lacks. The current map
    // still becomes 7, and the first error record reports the missing data number.
    d["databases"] = {{"system", json::array({json{{"name", "Start position"}, {"entries", {{7, 0, 0}}}}})}};
    InProcessRun r(d, 3);
    EXPECT_EQ(r.exitStatus, shell::kExitDataError);
    EXPECT_EQ(r.rt->session.currentMap, 7);
    ASSERT_FALSE(r.rt->errors.records().empty());
    EXPECT_EQ(r.rt->errors.records()[0].message, "エラー：存在しないデータ番号を読みに行っています");
}

TEST(Placement, ADescriptionWithoutMapsGetsOneBlankMap) {
    InProcessRun r(game(nullptr), 2);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(r.rt->world.map.loaded);
    // With no maps in the description, the run still loads a blank 20 x 15 map.
    EXPECT_EQ(r.rt->world.map.data.width, 20);
    EXPECT_EQ(r.rt->world.map.data.height, 15);
    EXPECT_TRUE(r.boxTexts().size() <= 1u);  // the first-run box only
}

} // namespace
