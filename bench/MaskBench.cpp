// Unmasking and checksum verification of a 16 MB body.
#include "data/MaskedContainer.h"

#include <benchmark/benchmark.h>

namespace {

// A 16 MiB body of bytes i * 31, truncated to 8 bits, is wrapped once. unmaskBody works on the
// copy, so every iteration starts from fresh masked bytes, and the copy is part of the timed work.
void UnmaskAndVerify16MB(benchmark::State& state) {
    std::vector<uint8_t> body(16u << 20);
    for (size_t i = 0; i < body.size(); ++i) body[i] = (uint8_t)(i * 31);
    auto image = data::writeContainer(data::FileKind::Database, body, 99);
    for (auto _ : state) {
        auto copy = image;
        data::unmaskBody(data::FileKind::Database, copy);
        bool ok = data::verifyBody(data::FileKind::Database, copy, copy.size());
        benchmark::DoNotOptimize(ok);
    }
    // Throughput counts the body size, not the container size.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)body.size());
}
BENCHMARK(UnmaskAndVerify16MB)->Unit(benchmark::kMillisecond);

} // namespace
