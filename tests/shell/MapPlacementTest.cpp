// The party placed on the start map, run in-process so the map list can be given
// directly (it comes from the system database in a full game).
#include "authoring/MapWriter.h"
#include "kit/Kit.h"
#include "shell/Runtime.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

struct InProcessRun {
    testsupport::TempDir dir;
    std::unique_ptr<kit::Kit> kit;
    std::unique_ptr<shell::Runtime> rt;
    int setUps = 0;
    int exitStatus = -1;

    InProcessRun(const json& description, int frames, bool withMapList = true) {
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
        if (withMapList) {
            const auto list = authoring::mapListFrom(description);
            rt->gameMap.mapList = [list](int number) {
                for (const auto& r : list)
                    if (r.number == number) return map::MapListEntry{r.fileName, r.loopMode, r.panorama};
                return map::MapListEntry{};
            };
        }
        rt->gameMap.onSetUp = [this](map::GameMap&) { ++setUps; };
        exitStatus = rt->run();
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> v;
        for (const auto& b : kit->messageBoxes()) v.push_back(b.text);
        return v;
    }
};

json game(json maps) {
    return json{{"title", "T"},
                {"tileSets", json::array({json{{"base", "MapChip\\base.png"}, {"baseTiles", 1}}})},
                {"maps", std::move(maps)}};
}

TEST(Placement, LoadsTheStartMapOnceAndDrawsIt) {
    InProcessRun r(game(json::array({json{{"layers", json::array({json::array({"gg", "gg"})})},
                                 {"legend", {{"g", 0}}},
                                 {"loop", "both"}}})),
          6);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.rt->session.currentMap, 0);
    EXPECT_TRUE(r.rt->gameMap.loaded);
    EXPECT_TRUE(r.rt->gameMap.loopHorizontal);
    EXPECT_EQ(r.setUps, 1);  // placed once, not every frame
    EXPECT_EQ(r.rt->gameMap.frameCounter, 6);
    // A looping 2 x 2 map of one tile fills the screen.
    EXPECT_EQ(r.kit->graphics().pixel(639, 479), 0xFF3080C0u);
    EXPECT_EQ(r.kit->graphics().pixel(0, 0), 0xFF3080C0u);
}

TEST(Placement, AMapThatCannotLoadEndsThePlayWithStatusOne) {
    InProcessRun missing(game(json::array({json{{"number", 5}, {"width", 2}, {"height", 2}}})), 6);
    EXPECT_EQ(missing.exitStatus, shell::kExitDataError);
    EXPECT_EQ(missing.rt->session.runState, core::kQuit);
    EXPECT_EQ(missing.rt->session.currentMap, 0);
    EXPECT_EQ(missing.boxTexts().back(), "マップファイル名が設定されていないマップに移動しようとしました。");
    EXPECT_EQ(missing.setUps, 0);
}

TEST(Placement, WithoutAMapListThePartyWaits) {
    InProcessRun r(game(json::array({json{{"width", 2}, {"height", 2}}})), 3, false);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.rt->session.currentMap, -1);
    EXPECT_FALSE(r.rt->gameMap.loaded);
}

} // namespace
