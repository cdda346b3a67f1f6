// Reading every file of a 200 MB game once, loose and packed. The game is
// generated here (in the temporary folder, removed at exit): music, pictures and
// sounds that are compressed already (stored in the archives) and data files
// that compress well (deflated).
#include "authoring/GamePacker.h"
#include "kit/FileLayer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The key of the "keyed" copy; ReadEveryFile passes the same text to enableArchives, so that
// copy's archive can be read back.
const std::string kKey = "bench key";

class BenchGame {
public:
    BenchGame() {
        // The random number in the name keeps two runs from sharing a folder; the loose, packed
        // and keyed copies all go under it.
        root_ = fs::temp_directory_path() / ("bench-archive-" + std::to_string(std::random_device{}()));
        const fs::path loose = root_ / "loose";
        std::mt19937_64 rng(7);
        // Fills eight random bytes at a time, then writes the magic over the first bytes; every
        // size used here is a multiple of eight, so no zero tail is left.
        auto noise = [&](const std::string& magic, size_t size) {
            std::string s(size, '\0');
            for (size_t i = 0; i + 8 <= size; i += 8) {
                const uint64_t v = rng();
                std::memcpy(&s[i], &v, 8);
            }
            s.replace(0, magic.size(), magic);
            return s;
        };
        auto records = [&](size_t size) {  // a data file: repeated records with a few varying fields
            std::string s;
            while (s.size() < size) s += "entry " + std::to_string(rng() % 1000) + " name:ポーション price:50;";
            // The loop overshoots, so the text is cut to exactly size bytes.
            return s.substr(0, size);
        };
        struct Kind {
            const char* folder;
            const char* ext;
            int count;
            size_t size;
            const char* magic;  // nullptr: compressible data
        };
        const Kind kinds[] = {
            {"BGM", "ogg", 30, 4u << 20, "OggS"},         // 120 MB of music
            {"Picture", "png", 300, 100u << 10, "\x89PNG"}, // 30 MB
            {"CharaChip", "png", 300, 100u << 10, "\x89PNG"},
            {"SE", "wav", 200, 50u << 10, "RIFF"},           // 10 MB
            {"MapData", "mps", 100, 100u << 10, nullptr},    // 10 MB
        };
        // The sizes add up to 30 × 4 MiB = 125,829,120, 600 × 100 KiB = 61,440,000, 200 × 50 KiB =
        // 10,240,000 and 100 × 100 KiB = 10,240,000 bytes, so bytes_ ends at 207,749,120.
        for (const Kind& k : kinds)
            for (int i = 0; i < k.count; ++i) {
                const std::string name = std::string(k.folder) + "/" + k.folder + std::to_string(i) + "." + k.ext;
                const std::string bytes = k.magic ? noise(k.magic, k.size) : records(k.size);
                fs::create_directories((loose / "Data" / name).parent_path());
                std::ofstream(loose / "Data" / name, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
                // Paths are kept in the backslash form, such as "Data\BGM\BGM0.ogg", in which
                // readAll is asked for them.
                paths_.push_back(std::string("Data\\") + k.folder + "\\" + k.folder + std::to_string(i) + "." + k.ext);
                bytes_ += (int64_t)bytes.size();
            }
        // Each packed form starts as a copy of the loose folder, packed into one archive: without
        // a key for "packed", with kKey for "keyed".
        for (const char* packed : {"packed", "keyed"}) {
            fs::copy(loose, root_ / packed, fs::copy_options::recursive);
            authoring::packGameFolder(root_ / packed, std::string(packed) == "keyed" ? kKey : "",
                                      authoring::PackLayout::OneArchive);
        }
    }
    ~BenchGame() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(root_, ec);
    }
    fs::path folder(const char* form) const { return root_ / form; }
    const std::vector<std::string>& paths() const { return paths_; }
    int64_t bytes() const { return bytes_; }

private:
    fs::path root_;
    std::vector<std::string> paths_;
    int64_t bytes_ = 0;
};

const BenchGame& game() {
    // A function-local static, so the game is written once, by the first benchmark that asks for
    // it, and removed at program exit.
    static const BenchGame g;
    return g;
}

void ReadEveryFile(benchmark::State& state, const char* form, const std::string& key) {
    const BenchGame& g = game();
    // The folder and file layer are made outside the timed loop; archives are enabled for every
    // form, the loose one with an empty key.
    kit::GameFolder folder(g.folder(form).string());
    kit::FileLayer files(folder);
    files.enableArchives("zolt", key);
    for (auto _ : state) {
        int64_t total = 0;
        for (const std::string& p : g.paths()) {
            auto data = files.readAll(p);
            if (!data) state.SkipWithError("a file did not read");
            total += data ? (int64_t)data->size() : 0;
        }
        benchmark::DoNotOptimize(total);
    }
    // Each iteration reads every file once, so bytes per iteration is the game's total and the
    // figure is read throughput.
    state.SetBytesProcessed(state.iterations() * g.bytes());
}
// MinTime(2) keeps each form running for at least two seconds.
BENCHMARK_CAPTURE(ReadEveryFile, loose, "loose", "")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(ReadEveryFile, packed, "packed", "")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(ReadEveryFile, packedWithKey, "keyed", kKey)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
