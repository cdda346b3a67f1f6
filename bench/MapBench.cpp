// The map: drawing a full screen of a 500 x 500 map (three layers, animated
// autotiles, middle-level rows) and loading a 500 x 500 map with 1000 events.
#include "BenchFolder.h"
#include "core/ErrorReporter.h"
#include "data/MapData.h"
#include "kit/Kit.h"
#include "map/Characters.h"
#include "map/GameMap.h"
#include "map/MapTiles.h"
#include "map/MapView.h"
#include "map/WorldHost.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using bench::Folder;
using bench::writeImage;

// Builds a 500 × 500 map. Layer 0 holds random tiles 0 to 63 from a fixed seed of 7, so every run
// gets the same map. Optional events are added, each with two identical pages.
data::MapData bigMap(int events) {
    data::MapData m;
    m.clearLayers(500, 500);
    std::mt19937 rnd(7);
    for (int x = 0; x < 500; ++x)
        for (int y = 0; y < 500; ++y) {
            m.setTile(0, x, y, (int32_t)(rnd() % 64));
            // Ponds of water and patches of the second autotile on layer 1, trees on layer 2.
            const bool pond = ((x / 7 + y / 5) % 3) == 0, patch = ((x / 4 + y / 9) % 4) == 1;
            m.setTile(1, x, y, pond ? 200000 : patch ? 300000 : data::kBlankTile);
            // About one cell in five gets a tile from 56 to 63. The second rnd() draw happens only
            // on a hit, so the random sequence depends on earlier cells.
            m.setTile(2, x, y, rnd() % 5 == 0 ? (int32_t)(56 + rnd() % 8) : data::kBlankTile);
        }
    // Autotile shapes on layer 1 are derived only after every cell has been set.
    map::deriveAllAutotiles(m, 1);
    for (int i = 0; i < events; ++i) {
        data::MapEvent e;
        // Events are numbered from events down to 1, so they are stored in reverse number order.
        e.number = events - i;
        e.name = "event";
        e.x = (int32_t)(rnd() % 500);
        e.y = (int32_t)(rnd() % 500);
        data::EventPage p;
        p.graphicFile = "CharaChip\\villager.png";
        data::EventCommand c;
        c.ints = {101};
        c.strings = {"Hello, traveller."};
        // Two copies of the command followed by an empty command.
        p.commands = {c, c, data::EventCommand{}};
        e.pages = {p, p};
        m.events.push_back(std::move(e));
    }
    return m;
}

void DrawFullScreen500(benchmark::State& state) {
    // The benchmark runs with ts = 32 and ts = 16, and scale = 32 / ts gives 1 and 2.
    const int ts = (int)state.range(0), scale = 32 / ts;
    Folder folder("mapbench");
    kit::KitOptions o;
    o.headless = true;
    o.gameFolder = folder.path.string();
    auto kit = kit::Kit::create(o);
    // Image sizes are in tile units; base is 8 × 8 tiles, which covers tiles 0 to 63 used on layer
    // 0.
    writeImage(*kit, folder.path / "Data" / "MapChip" / "base.png", 8 * ts, 8 * ts, 1);
    writeImage(*kit, folder.path / "Data" / "MapChip" / "water.png", 3 * ts, 5 * ts, 2);
    writeImage(*kit, folder.path / "Data" / "MapChip" / "grass.png", ts, 5 * ts, 3);
    core::SilentErrors errors;
    map::GameMap gameMap(*kit, errors);
    map::MapView view(*kit, errors);
    map::MoveRules rules;
    map::Characters nobody;
    map::WorldHost host;
    view.renderer.setGeometry(ts, scale);
    gameMap.data = bigMap(0);
    gameMap.tileSet.images = {"MapChip\\base.png", "MapChip\\water.png", "MapChip\\grass.png", "", "", "", "", ""};
    // One attribute per tile, at index 8 + t.
    gameMap.tileSet.attributes.assign(8 + 64, 0);
    // Tiles 56 to 63 are exactly the ones bigMap scatters on layer 2.
    for (int t = 56; t < 64; ++t) gameMap.tileSet.attributes[(size_t)(8 + t)] = 0x10;    // upper
    for (int t = 48; t < 56; ++t) gameMap.tileSet.attributes[(size_t)(8 + t)] = 0x100;   // middle
    gameMap.loaded = true;
    // Draw levels are refreshed after the attributes are set and before any drawing.
    view.refreshDrawLevels(gameMap);
    int frame = 0;
    for (auto _ : state) {
        gameMap.frameCounter = frame;
        // Frame 0 scrolls to 4000, frame 1 to 4012.
        gameMap.scrollX = (1000 + frame * 3) * 4;  // moving, never on a tile boundary for long
        gameMap.scrollY = (2000 + frame * 2) * 4;
        view.draw(gameMap, nobody, rules, host);
        ++frame;
    }
    state.SetLabel(std::to_string(ts) + "-pixel tiles");
}
BENCHMARK(DrawFullScreen500)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

void LoadMap500With1000Events(benchmark::State& state) {
    Folder folder("mapbench");
    bench::fs::create_directories(folder.path / "Data" / "MapData");
    kit::KitOptions o;
    o.headless = true;
    o.gameFolder = folder.path.string();
    auto kit = kit::Kit::create(o);
    // The map is serialised once, outside the loop; only loading is timed.
    const std::vector<uint8_t> image = data::writeMapFile(bigMap(1000), 99);
    // Written under Data/MapData, so loadMapFile can find it by the game-relative name used below.
    FILE* f = std::fopen((folder.path / "Data" / "MapData" / "big.mps").c_str(), "wb");
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    core::SilentErrors errors;
    data::MapData m;
    for (auto _ : state) {
        // The same MapData m is loaded into again on each iteration.
        if (!data::loadMapFile(*kit, errors, m, "MapData\\big.mps")) state.SkipWithError("the map did not load");
        benchmark::DoNotOptimize(m.events.data());
    }
    // Integer division, so the size in KiB is rounded down.
    state.SetLabel(std::to_string(image.size() / 1024) + " KiB file");
}
BENCHMARK(LoadMap500With1000Events)->Unit(benchmark::kMillisecond);

} // namespace
