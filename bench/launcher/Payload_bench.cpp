// Payload unscramble over a large code module, against a plain copy of the same buffer (the anchor: the
// scramble should cost about what touching the memory once costs; the target is at least 5 GB/s).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "launcher/entry/ResourceVersion.h"

namespace {

constexpr std::size_t kBytes = 64u << 20;

void BM_PayloadXor64MiB(benchmark::State& state) {
    std::vector<uint8_t> buffer(kBytes, 0x3C);
    for (auto _ : state) {
        Travok::Launcher::ResourceVersion::Xor(buffer);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_PayloadXor64MiB)->Unit(benchmark::kMillisecond);

void BM_AnchorMemcpy64MiB(benchmark::State& state) {
    std::vector<uint8_t> from(kBytes, 0x3C), to(kBytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_AnchorMemcpy64MiB)->Unit(benchmark::kMillisecond);

}  // namespace
