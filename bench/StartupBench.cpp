// Headless start-up of the demo game up to its first drawn frame (frame 2: the
// draw gate opens at the end of the first frame). The CPU time counts every
// thread: the SoundFont is read beside the start-up.
#include "kit/Kit.h"
#include "shell/Runtime.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void StartupToFirstDrawnFrame(benchmark::State& state) {
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "bench-startup-game";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(scratch);
        std::filesystem::copy(DEMO_GAME_DIR, scratch, std::filesystem::copy_options::recursive);
        state.ResumeTiming();
        kit::KitOptions o;
        o.headless = true;
        o.gameFolder = scratch.string();
        o.maxFrames = 2;
        auto kit = kit::Kit::create(o);
        shell::Runtime runtime(*kit, shell::RuntimeOptions{});
        benchmark::DoNotOptimize(runtime.run());
    }
    std::filesystem::remove_all(scratch);
}
BENCHMARK(StartupToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
