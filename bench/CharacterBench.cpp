// Characters: a frame of a 200 x 200 map with 500 map events walking at random
// around the hero (the map update, the hero's update and the drawn map screen
// with its sprites, shadows and the depth sort).
#include "core/ErrorReporter.h"
#include "core/GameRandom.h"
#include "data/MapData.h"
#include "kit/Kit.h"
#include "map/World.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path;
    Folder() {
        path = fs::temp_directory_path() / ("characterbench-" + std::to_string(std::random_device{}()));
        for (const char* sub : {"MapChip", "MapData", "CharaChip"}) fs::create_directories(path / "Data" / sub);
    }
    ~Folder() { fs::remove_all(path); }
};

// A PNG of w x h patterned pixels in 32 x 32 cells, each with transparent top corners.
void writeImage(kit::Kit& kit, const fs::path& file, int w, int h, uint32_t seed) {
    auto& g = kit.graphics();
    std::vector<uint32_t> px((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = (x % 32 >= 8 && x % 32 < 24) || (y % 32 >= 4);
            px[(size_t)y * w + x] = inside ? 0xFF000000u | ((seed * 2654435761u) ^ (uint32_t)(x * 131 + y * 71)) : 0;
        }
    const int graph = g.createGraphFromPixels(w, h, px.data());
    g.clearDrawScreen();
    g.setBlend(kit::BlendMode::None, 255);
    g.drawGraph(0, 0, graph, false);
    g.saveDrawScreenPng(0, 0, w, h, file.string(), 1);
    g.deleteGraph(graph);
}

data::MapData walkersMap(int events) {
    data::MapData m;
    m.clearLayers(200, 200);
    std::mt19937 rnd(11);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 200; ++y) {
            m.setTile(0, x, y, (int32_t)(rnd() % 8));
            if (rnd() % 12 == 0) m.setTile(1, x, y, 8 + (int32_t)(rnd() % 2));  // rocks and fences
        }
    for (int i = 0; i < events; ++i) {
        data::MapEvent e;
        e.number = i + 1;
        // Most walkers stay around the middle of the map, where the camera is.
        e.x = 100 + (int32_t)(rnd() % 60) - 30;
        e.y = 100 + (int32_t)(rnd() % 60) - 30;
        data::EventPage p;
        p.graphicFile = "CharaChip\\walker.png";
        p.route.moveType = 2;  // random
        p.route.frequency = 0;
        p.route.speed = 4;
        p.route.pageOptions = 0x03;  // walk and step animation
        e.pages = {p};
        m.events.push_back(std::move(e));
    }
    return m;
}

void Frame500Walkers(benchmark::State& state) {
    Folder folder;
    kit::KitOptions o;
    o.headless = true;
    o.gameFolder = folder.path.string();
    auto kit = kit::Kit::create(o);
    writeImage(*kit, folder.path / "Data" / "MapChip" / "base.png", 8 * 32, 2 * 32, 1);
    writeImage(*kit, folder.path / "Data" / "CharaChip" / "walker.png", 6 * 32, 4 * 32, 2);
    writeImage(*kit, folder.path / "Data" / "CharaChip" / "shadow.png", 6 * 32, 4 * 32, 3);
    const std::vector<uint8_t> file = data::writeMapFile(walkersMap(500), 5);
    FILE* f = std::fopen((folder.path / "Data" / "MapData" / "walkers.mps").c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);

    struct Shadows : map::WorldHost {
        std::string shadowGraphic(int) override { return "CharaChip\\shadow.png"; }
    } host;
    core::SilentErrors errors;
    core::GameRandom random([] { return 1u; });
    map::World world(*kit, errors, random);
    world.setHost(host);
    world.startPlayCycle(map::MoveRules{});
    world.map.mapList = [](int) {
        map::MapListEntry e;
        e.fileName = "MapData\\walkers.mps";
        return e;
    };
    world.map.tileSets[0].images[0] = "MapChip\\base.png";
    world.map.tileSets[0].attributes.assign(8 + 16, 0);
    world.map.tileSets[0].attributes[16] = 0xF;      // rocks block
    world.map.tileSets[0].attributes[17] = 0x100;    // fences are middle tiles
    if (!world.setUp(0)) state.SkipWithError("the map did not load");
    world.cast.hero.graphicFile = "CharaChip\\walker.png";
    world.placeParty(100, 100);

    map::PartyFrame party;
    constexpr int kSquare[4] = {6, 2, 4, 8};
    int frame = 0;
    for (auto _ : state) {
        // The hero walks around a square, so the camera moves too.
        party.dir4 = party.dir8 = kSquare[(frame / 120) % 4];
        world.camera.update();
        world.map.updateEffects(1, 32);
        world.updateEvents(true);
        world.map.advanceFrameCounter();
        world.updateParty(party);
        kit->graphics().clearDrawScreen();
        world.draw();
        ++frame;
    }
    int shown = 0;
    for (const map::Character& e : world.cast.events) {
        const int64_t sx = ((int64_t)e.drawX - world.map.scrollX) / 4, sy = ((int64_t)e.drawY - world.map.scrollY) / 4;
        shown += sx > -32 && sx < 640 && sy > -32 && sy < 480;
    }
    state.SetLabel("500 walkers, " + std::to_string(shown) + " on the screen at the end");
}
BENCHMARK(Frame500Walkers)->Unit(benchmark::kMicrosecond);

} // namespace
