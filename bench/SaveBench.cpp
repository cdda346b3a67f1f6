// Saving and loading a big game: 10000 variables, a 500 x 500 map with 200
// events and 200 pictures, written to a masked file and read back from it.
#include "data/MaskedContainer.h"
#include "save/SaveFormat.h"

#include <benchmark/benchmark.h>

namespace {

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
        auto file = data::writeContainer(data::FileKind::Save, save::writeSaveBody(s, "Bench"), 1);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["fileBytes"] = (double)bytes;
}
BENCHMARK(SaveBigGame)->Unit(benchmark::kMillisecond);

void LoadBigGame(benchmark::State& state) {
    const auto file = data::writeContainer(data::FileKind::Save, save::writeSaveBody(bigGame(), "Bench"), 1);
    for (auto _ : state) {
        std::vector<uint8_t> image = file;
        data::unmaskBody(data::FileKind::Save, image);
        data::DataReader r(image);
        r.seek(20);
        std::string title;
        int version = 0;
        save::SaveData s;
        if (!save::readSaveHeader(r, title, version) || !save::readSaveSections(r, version, s)) state.SkipWithError("unreadable");
        benchmark::DoNotOptimize(data::verifyBody(data::FileKind::Save, image, r.pos() + 1));
    }
}
BENCHMARK(LoadBigGame)->Unit(benchmark::kMillisecond);

} // namespace
