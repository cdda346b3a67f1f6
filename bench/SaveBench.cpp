// Saving and loading a big game: 10000 variables, a 500 x 500 map with 200
// events and 200 pictures. The body alone (written and read in memory), and the
// whole way through the save slots: the live game copied, the masked file
// written to disk (synced, then renamed over the old one) and read back into the
// live game.
#include "BenchFolder.h"
#include "core/ErrorReporter.h"
#include "core/Session.h"
#include "data/MaskedContainer.h"
#include "event/VariableStore.h"
#include "kit/GameFolder.h"
#include "kit/UserFiles.h"
#include "save/SaveFormat.h"
#include "save/SaveManager.h"

#include <benchmark/benchmark.h>

namespace {

// Fills every map layer with 250000 cells of 100000, 10000 variables of 7, and 200 pictures that
// share one source.
save::SaveData bigGame() {
    save::SaveData s;
    s.map.number = 1;
    s.map.hasTiles = true;
    s.map.width = s.map.height = 500;
    for (auto& layer : s.map.layers) layer.assign(500 * 500, 100000);
    s.map.tileAttributes.assign(1000, 0);
    s.map.events.resize(200);
    s.variables.variableSets.assign(1, std::vector<int32_t>(10000, 7));
    s.variables.stringVariables.assign(100, std::string(50, 'a'));
    s.variables.commonSelfInts.assign(100, std::vector<int32_t>(100, 1));
    s.variables.commonSelfStrings.assign(100, std::vector<std::string>(5));
    s.party.followers.resize(5);
    s.changeable.types.resize(1);
    s.pictures.resize(200);
    for (size_t i = 0; i < s.pictures.size(); ++i) {
        s.pictures[i].number = (int32_t)i;
        s.pictures[i].source = "Picture\\p.png";
    }
    return s;
}

void SaveBigGame(benchmark::State& state) {
    const save::SaveData s = bigGame();
    size_t bytes = 0;
    for (auto _ : state) {
        // Each iteration serialises the body and wraps it in a container.
        auto file = data::writeContainer(data::FileKind::Save, save::writeSaveBody(s, "Bench"), 1);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    // Reports the file size from the last iteration.
    state.counters["fileBytes"] = (double)bytes;
}
BENCHMARK(SaveBigGame)->Unit(benchmark::kMillisecond);

void LoadBigGame(benchmark::State& state) {
    // The container is built once, outside the loop, so only loading is timed.
    const auto file = data::writeContainer(data::FileKind::Save, save::writeSaveBody(bigGame(), "Bench"), 1);
    for (auto _ : state) {
        // Copied because unmaskBody works in place.
        std::vector<uint8_t> image = file;
        data::unmaskBody(data::FileKind::Save, image);
        data::DataReader r(image);
        r.seek(20);
        std::string title;
        int version = 0;
        save::SaveData s;
        // The header is read first, and its version selects how the sections are read; if either
        // step fails, the run is skipped.
        if (!save::readSaveHeader(r, title, version) || !save::readSaveSections(r, version, s)) state.SkipWithError("unreadable");
        benchmark::DoNotOptimize(data::verifyBody(data::FileKind::Save, image, r.pos() + 1));
    }
}
BENCHMARK(LoadBigGame)->Unit(benchmark::kMillisecond);

// The running game as the slots see it: the big game is what a save copies and
// what a load replaces.
class BigGameHost final : public save::SaveHost {
public:
    std::string gameTitle() const override { return "Bench"; }
    bool testPlay() const override { return false; }
    uint32_t timeSeed() const override { return 1; }
    // The snapshot's engine state is reset from this host's session.
    void freshSnapshot(save::SaveData& s) override { s.engine.reset(session); }
    // A save copies the whole live game; a load replaces it through resume.
    void capture(save::SaveData& s) override { s = live; }
    void resume(const save::SaveData& s, int) override { live = s; }
    void installReplay(const save::ReplayRecord&) override {}
    event::VariableStore& snapshotStore() override { return store; }

    // Declared before store, so session, dbs, silent and state are constructed before store, which
    // takes references to them.
    save::SaveData live = bigGame();
    core::Session session{[] { return 1u; }};
    data::Databases dbs;
    core::SilentErrors silent;
    event::GameState state;
    event::VariableStore store{session, dbs, silent, state};
};

// Members are built in declaration order: folder needs dir's path, files needs folder, and saves
// needs host, files and errors.
struct SaveFolder {
    bench::Folder dir{"bench-saves"};
    kit::GameFolder folder{dir.path.string()};
    kit::UserFiles files{folder};
    BigGameHost host;
    core::SilentErrors errors;
    save::SaveManager saves{host, files, errors};
};

void SaveBigGameToDisk(benchmark::State& state) {
    SaveFolder f;
    for (auto _ : state)
        if (!f.saves.saveGame(1, true)) state.SkipWithError("the save failed");
}
BENCHMARK(SaveBigGameToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadBigGameFromDisk(benchmark::State& state) {
    SaveFolder f;
    // One save before the loop, so slot 1 exists when loading starts.
    if (!f.saves.saveGame(1, true)) state.SkipWithError("the save failed");
    for (auto _ : state)
        if (!f.saves.loadGame(1, true, false)) state.SkipWithError("the load failed");
}
BENCHMARK(LoadBigGameFromDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
