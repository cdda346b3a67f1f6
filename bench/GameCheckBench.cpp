// `Game --check` on a generated game of about 2000 files: 100 maps whose 1000
// events show 300 character graphics and 1000 pictures, and 600 sound effects
// in the system database, every one of them looked up and decoded.
#include "BenchFolder.h"
#include "authoring/GameBuilder.h"
#include "kit/audio/WavWriter.h"
#include "shell/GameCheck.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

using nlohmann::json;

// Formats n into a 64-byte buffer, so longer results are cut short; for example
// "Picture\\p%04d.png" with 7 gives "Picture\p0007.png".
std::string numbered(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// Builds the whole game on disk in its constructor; the generated files live inside folder_ and
// stay there as long as the object does.
class BigGame {
public:
    static constexpr int kMaps = 100, kEventsPerMap = 10, kCharacters = 300, kSounds = 600;

    BigGame() : folder_("bench-check-game") {
        const bench::fs::path game = folder_.path / "game";
        json maps = json::array(), assets = json::array({"MapChip\\tiles.png"}), sounds = json::array();
        for (int m = 0; m < kMaps; ++m) {
            json events = json::array();
            for (int k = 0; k < kEventsPerMap; ++k) {
                // n runs from 0 to 999 across all maps; map 3, event 4 gives n = 34, which uses
                // character c034, picture p0034 and sound 34.
                const int n = m * kEventsPerMap + k;
                const std::string picture = numbered("Picture\\p%04d.png", n);
                const json show = {{"code", "picture"}, {"args", {0, 1, 0, 1, 1, 1, 255, 0, 0, 100, 0}}, {"strings", {picture}}};
                // Each event has one page, whose script shows its own picture and then refers to
                // sound n % 600. Characters repeat every 300 events and sounds every 600, so n =
                // 999 uses c099 and sound 399.
                events.push_back({{"number", k}, {"x", k}, {"y", 1},
                                  {"pages", {{{"graphic", numbered("CharaChip\\c%03d.png", n % kCharacters)},
                                              {"script", {show, {{"se", n % kSounds}}}}}}}});
                // Each picture name goes into assetsAtRunTime, so the description names every
                // picture file written below.
                assets.push_back(picture);
            }
            // Each map is 15 rows of 20 'g' cells, and the legend maps 'g' to tile 0.
            maps.push_back({{"number", m}, {"file", numbered("MapData\\Map%03d.mps", m)}, {"tileSet", 0},
                            {"legend", {{"g", 0}}}, {"layers", {std::vector<std::string>(15, std::string(20, 'g'))}},
                            {"events", events}});
        }
        // Characters and sounds are listed once each, even though many events share them.
        for (int c = 0; c < kCharacters; ++c) assets.push_back(numbered("CharaChip\\c%03d.png", c));
        for (int s = 0; s < kSounds; ++s) {
            sounds.push_back({numbered("SE\\s%03d.wav", s)});
            assets.push_back(numbered("SE\\s%03d.wav", s));
        }
        const json description = {
            {"title", "Big"},
            {"assetsAtRunTime", assets},
            {"tileSets", {{{"name", "t"}, {"base", "MapChip\\tiles.png"}, {"baseTiles", 1}}}},
            {"maps", maps},
            {"databases", {{"system", {{{"name", "Start position"}, {"entries", {{0, 0, 0}}}}, {{"type", 3}, {"entries", sounds}}}}}},
        };
        // Builds the game from the description first. The image and sound files are written
        // afterwards under game/Data, with forward slashes, at the names the description gives
        // with backslashes.
        authoring::buildGame(description, game);

        // A headless kit, used here only to write the image files.
        kit::KitOptions o;
        o.headless = true;
        auto kit = kit::Kit::create(o);
        bench::writeImage(*kit, game / "Data/MapChip/tiles.png", 256, 256, 1);
        for (int n = 0; n < kMaps * kEventsPerMap; ++n)
            bench::writeImage(*kit, game / numbered("Data/Picture/p%04d.png", n), 320, 240, (uint32_t)n);
        for (int c = 0; c < kCharacters; ++c)
            bench::writeImage(*kit, game / numbered("Data/CharaChip/c%03d.png", c), 96, 128, (uint32_t)c, true);
        // Half a second of mono sound: 22050 samples at 44100 Hz. The sine peaks at 8000, well
        // inside the int16 range. The same WAV bytes are then written to all 600 files.
        std::vector<int16_t> pcm(22050);
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (int16_t)(8000 * std::sin((double)i * 0.05));
        const std::vector<uint8_t> wav = kit::wavImage(pcm.data(), pcm.size(), 1, 44100);
        // The directory is created here because ofstream does not create missing directories.
        bench::fs::create_directories(game / "Data/SE");
        for (int s = 0; s < kSounds; ++s)
            std::ofstream(game / numbered("Data/SE/s%03d.wav", s), std::ios::binary)
                .write(reinterpret_cast<const char*>(wav.data()), (std::streamsize)wav.size());
        // path_ is set only after every file has been written.
        path_ = game.string();
    }
    const std::string& path() const { return path_; }

private:
    bench::Folder folder_;
    std::string path_;
};

void CheckTwoThousandFiles(benchmark::State& state) {
    // Static, so the game is built once, on the first call, and shared by every repetition.
    static const BigGame game;
    int status = -1;
    json report;
    for (auto _ : state) {
        std::FILE* out = std::tmpfile();
        status = shell::checkGame({game.path(), true}, out, nullptr);
        // Reading back and parsing the report are left out of the timing.
        state.PauseTiming();
        // ftell gives the size of the report, because the position is still at the end of what was
        // written. The buffer is then trimmed to the byte count fread returns.
        std::string text((size_t)std::ftell(out), '\0');
        std::rewind(out);
        text.resize(std::fread(text.data(), 1, text.size(), out));
        std::fclose(out);
        // Parsing with exceptions turned off: text that is not valid JSON gives a discarded value
        // instead of throwing.
        report = json::parse(text, nullptr, false);
        state.ResumeTiming();
    }
    // Only the status and report from the last iteration are checked.
    if (status != 0) state.SkipWithError(("the generated game did not check clean: " + report.dump()).c_str());
    state.counters["files"] = report.value("filesChecked", 0);
}
BENCHMARK(CheckTwoThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
