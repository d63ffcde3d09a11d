// Frame dispatch over many idle components and routine resumes, with a count of heap allocations per
// frame in steady state (a counting operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/player/Player.h"
#include "bench/AllocationCounter.h"

namespace {

using namespace Engine;

// Receives every frame callback and does nothing with it.
class Idle : public Component {};

class Counting : public Component {
public:
    long updates = 0;

protected:
    void Update() override { ++updates; }
    void LateUpdate() override { ++updates; }
};

template <class C>
void FrameDispatch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Player player;
    std::vector<Ref<SceneObject>> objects;
    objects.reserve(static_cast<size_t>(count / 10));
    for (int i = 0; i < count / 10; ++i) {
        auto o = SceneObject::Create("o");
        for (int k = 0; k < 10; ++k) o->AddComponent<C>();
        objects.push_back(o);
    }
    for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);  // Start for all, lists at their size
    const long before = g_Allocations.load();
    for (auto _ : state) player.Tick(1.0 / 60);
    const long allocations = g_Allocations.load() - before;
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    objects.clear();
}

void BM_FrameDispatchIdle(benchmark::State& state) { FrameDispatch<Idle>(state); }
void BM_FrameDispatchCounting(benchmark::State& state) { FrameDispatch<Counting>(state); }

class Host : public Component {};

void BM_RoutineResume(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Player player;
    auto host = SceneObject::Create("host")->AddComponent<Host>();
    long resumes = 0;
    for (int i = 0; i < count; ++i)
        host->StartCoroutine([&resumes]() -> Routine {
            for (;;) {
                ++resumes;
                co_await NextFrame();
            }
        });
    for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    const long before = g_Allocations.load();
    const long resumesBefore = resumes;
    for (auto _ : state) player.Tick(1.0 / 60);
    const long allocations = g_Allocations.load() - before;
    state.counters["ns_per_resume"] = benchmark::Counter(static_cast<double>(resumes - resumesBefore),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    host->StopAllCoroutines();
}

void BM_RoutineTimedWaits(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Player player;
    auto host = SceneObject::Create("host")->AddComponent<Host>();
    for (int i = 0; i < count; ++i)
        host->StartCoroutine([]() -> Routine {
            for (;;) co_await WaitForSeconds(0.05f);
        });
    for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    const long before = g_Allocations.load();
    for (auto _ : state) player.Tick(1.0 / 60);
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations());
    host->StopAllCoroutines();
}

}  // namespace

BENCHMARK(BM_FrameDispatchIdle)->Arg(10000);
BENCHMARK(BM_FrameDispatchCounting)->Arg(10000);
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RoutineTimedWaits)->Arg(10000);
