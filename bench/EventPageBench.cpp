// Map events alive: a frame of the whole player on a map where 200 events run
// parallel pages (a few variable operations each frame) and walk custom routes
// (the map update with every interpreter, the hero, and the map screen drawn).
#include "authoring/GameBuilder.h"
#include "kit/Kit.h"
#include "shell/Runtime.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;

nlohmann::json sceneGame(int events) {
    nlohmann::json list = nlohmann::json::array();
    std::mt19937 rnd(5);
    for (int i = 0; i < events; ++i) {
        list.push_back({{"number", i + 1},
                        {"x", 20 + (int)(rnd() % 60)},
                        {"y", 20 + (int)(rnd() % 60)},
                        {"pages", {{{"graphic", "CharaChip\\villager.png"},
                                    {"trigger", "parallel"},
                                    {"move", {{"type", "custom"},
                                              {"frequency", 0},
                                              {"commands", {"random", "random", "faceHero", {{"wait", 4}}}},
                                              {"repeat", true},
                                              {"skip", true}}},
                                    {"script", {{{"set", "V1"}, {"+=", 1}},
                                                {{"set", "V2"}, {"=", "HeroPos0"}},
                                                {{"set", "V3"}, {"=", {"V1", "%", 7}}}}}}}}});
    }
    return {{"title", "Scene bench"},
            {"assetsAtRunTime", {"CharaChip\\villager.png"}},
            {"maps", {{{"number", 0}, {"width", 100}, {"height", 100}, {"events", list}}}},
            {"databases", {{"system", {{{"name", "Start position"}, {"entries", {{0, 50, 50}}}}}}}}};
}

void Frame200ParallelEvents(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("bench-scene-" + std::to_string(std::random_device{}()));
    authoring::buildGame(sceneGame(200), dir.string());
    // The demo's villager walks for every event.
    fs::create_directories(dir / "Data" / "CharaChip");
    fs::copy_file(fs::path(DEMO_GAME_DIR) / "Data" / "CharaChip" / "villager.png",
                  dir / "Data" / "CharaChip" / "villager.png");
    kit::KitOptions o;
    o.headless = true;
    o.noWait = true;
    o.gameFolder = dir.string();
    auto kit = kit::Kit::create(o);
    {
        shell::Runtime rt(*kit, shell::RuntimeOptions{});
        if (!rt.startUp()) state.SkipWithError("the game did not start");
        rt.setUpPlayCycle();
        // Every frame on time, so every frame is drawn.
        auto frame = [&] {
            const int64_t now = kit->nowMs();
            rt.clock.startFrame(now);
            rt.frameStep();
            rt.clock.endOfFrame(now, 16);
        };
        for (int i = 0; i < 10; ++i) frame();
        for (auto _ : state) frame();
        state.SetLabel(std::to_string(rt.events.mapEventRunners().size()) + " parallel map events" +
                       (rt.clock.drawGate() ? ", drawn" : ", not drawn"));
        rt.shutdown();
    }
    fs::remove_all(dir);
}
BENCHMARK(Frame200ParallelEvents)->Unit(benchmark::kMicrosecond);

} // namespace
