// Loading large databases, and reading values through value addresses.
#include "authoring/GameBuilder.h"
#include "core/ErrorReporter.h"
#include "core/Session.h"
#include "data/DatabaseFile.h"
#include "event/VariableStore.h"
#include "kit/Kit.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// types x entries, each entry with 10 integer and 10 string items (short texts).
data::Database bigDatabase(int types, int entries) {
    data::Database db;
    for (int t = 0; t < types; ++t) {
        data::DbType values;
        data::DbTypeDefinition def;
        values.items.clear();
        values.entries.clear();
        def.name = "Type" + std::to_string(t);
        for (int i = 0; i < 20; ++i) {
            // Even items take codes 1000 + i/2 and odd ones 2000 + i/2 (i = 3 gives 2001), so the
            // two ranges alternate, ten items each, matching a row's ten ints and ten strings.
            values.items.push_back(data::DbItem{(i % 2 ? 2000 : 1000) + i / 2});
            def.itemNames.push_back("Item" + std::to_string(i));
            def.itemDefaults.push_back(i);
        }
        // Every per-item list of the definition gets one slot per item, so all of them line up
        // with itemNames.
        def.itemStrings.resize(20);
        def.itemStringLists.resize(20);
        def.itemIntLists.resize(20);
        def.itemBytes.resize(20);
        for (int e = 0; e < entries; ++e) {
            data::DbEntry row;
            for (int i = 0; i < 10; ++i) {
                // Row e holds the ints e × 10 to e × 10 + 9 and the strings "Text<e>-<i>", so no
                // two cells are alike.
                row.ints.push_back(e * 10 + i);
                row.strings.push_back("Text" + std::to_string(e) + "-" + std::to_string(i));
            }
            values.entries.push_back(std::move(row));
            def.entryNames.push_back("Entry" + std::to_string(e));
        }
        db.types.push_back(std::move(values));
        db.definitions.push_back(std::move(def));
    }
    return db;
}

// The whole load of one database from the game folder: read, unmask, check,
// parse both files, build the name index.
void BM_LoadDatabase100x1000x20(benchmark::State& state) {
    // A fixed folder: the files are written once before the timed loop, and the folder is removed
    // after it.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "database_bench";
    const data::Database big = bigDatabase(100, 1000);
    const auto dat = data::writeDatabaseDat(big, 7);
    authoring::writeFile(dir / "Data" / "BasicData" / "DataBase.dat", dat);
    authoring::writeFile(dir / "Data" / "BasicData" / "DataBase.project", data::writeDatabaseProject(big));
    kit::KitOptions o;
    o.gameFolder = dir.string();
    o.headless = true;
    auto kit = kit::Kit::create(o);
    core::SilentErrors errors;
    data::Database db;
    // Each iteration loads both files again into the same db, so the time is one whole load.
    for (auto _ : state) {
        if (data::loadDatabase(db, data::kUserDatabase, *kit, errors) != data::DbLoad::Ok)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(db.types.data());
    }
    // datBytes reports the size of the .dat file beside the time.
    state.counters["datBytes"] = (double)dat.size();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadDatabase100x1000x20)->Unit(benchmark::kMillisecond);

// readInt over literals, variables, spare variables, self variables, system
// variables and database cells of the three databases.
void BM_ReadIntMixedRanges(benchmark::State& state) {
    core::Session session([] { return 1u; });
    data::Databases dbs;
    // Three databases of 10 types × 100 entries give the database cells something to read.
    dbs.user = bigDatabase(10, 100);
    dbs.changeable = bigDatabase(10, 100);
    dbs.system = bigDatabase(10, 100);
    core::SilentErrors errors;
    event::GameState live;
    event::VariableStore store(session, dbs, errors, live);
    store.reset(100);
    session.currentMap = 1;
    // The writes give reads in those ranges values to find: i = 15 writes 1000150 through the
    // third line, and i = 12 writes 15001202 through the fourth.
    for (int i = 0; i < 100; ++i) {
        store.writeInt(2000000 + i, i);
        store.writeInt(2300000 + i, i);
        store.writeInt(1000000 + i * 10 % 1000, i);
        store.writeInt(15000000 + i * 100 + i % 5, i);
    }
    const event::VarId ids[] = {
        5,          -7,         2000010,    2000099,    2300050,    2999999,    1000120,    1000991,
        15000203,   15009901,   9000015,    9000028,    9000052,    9000100,    1003005002, 1009009918,
        1101005004, 1105009916, 1300001000, 1309009918, 8000099,    3,          2000000,    15000000,
    };
    size_t n = 0;
    for (auto _ : state) {
        // DoNotOptimize keeps each read from being dropped; the 24 addresses make one iteration.
        for (event::VarId v : ids) benchmark::DoNotOptimize(store.readInt(v));
        n += std::size(ids);
    }
    state.SetItemsProcessed((int64_t)n);
    // kIsRate divides the read count by the time and kInvert turns it round, so the counter shows
    // the time per read.
    state.counters["nsPerRead"] =
        benchmark::Counter((double)n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadIntMixedRanges);

} // namespace
