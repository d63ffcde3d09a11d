// The frame-rate sampler's per-frame step against a plain loop summing the same frame times. Target: at most 50 ns
// a frame and no allocation.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/SceneObject.h"
#include "platform/tracing/PerformanceHitPoint.h"
#include "testing/TestPlayer.h"

namespace {

// Frame times of an uneven run: mostly 60 fps, some 30, a stall now and then.
std::vector<float> FrameTimes() {
    std::vector<float> t(1024);
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = i % 97 == 0 ? 0.12f : i % 7 == 0 ? 1.0f / 30 : 1.0f / 60;
    return t;
}

void BM_SamplerStep(benchmark::State& state) {
    Testing::TestPlayer player;
    auto object = Engine::SceneObject::Create("PerformanceHitPoint_0");
    auto sampler = object->AddComponent<Travok::HitPoint::PerformanceHitPoint>();
    const std::vector<float> times = FrameTimes();
    std::size_t i = 0;
    const long before = g_Allocations.load();
    for (auto _ : state) {
        sampler->Sample(times[i++ & 1023]);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(sampler->Frames());
}
BENCHMARK(BM_SamplerStep);

void BM_SamplerPlainSumAnchor(benchmark::State& state) {
    const std::vector<float> times = FrameTimes();
    std::size_t i = 0;
    float sum = 0;
    int frames = 0;
    for (auto _ : state) {
        sum += times[i++ & 1023];
        ++frames;
        benchmark::DoNotOptimize(sum);
    }
    benchmark::DoNotOptimize(frames);
}
BENCHMARK(BM_SamplerPlainSumAnchor);

}  // namespace
