// Hot paths of the list views' pools.
//
//   BM_ModulePoolRoundTrip   Get + Release on a warmed template-instance pool (target: no instantiation, no
//                            allocation)
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "engine/core/SceneObject.h"
#include "engine/player/Player.h"
#include "ui/kr/utility/ModulePool.h"

namespace {

using namespace Travok::UI::KrGUI;

void BM_ModulePoolRoundTrip(benchmark::State& state) {
    ModulePool::Reset();  // a new process each run: the previous run's player destroyed the pool manager
    Engine::Player player;
    auto cell = Engine::SceneObject::Create("Cell")->AddComponent<ModulePoolItemBase>();
    auto pool = ModulePool::CreatePool(cell, 1);
    for (int i = 0; i < 3; ++i) pool->Release(pool->Get());  // warm: the parent's child list at its size
    int64_t made = 0;
    pool->SetActionOnAlloc([&made](const ModulePool::Item&) { ++made; });
    const long before = g_Allocations.load();
    for (auto _ : state) {
        auto item = pool->Get();
        benchmark::DoNotOptimize(item.Get());
        pool->Release(item);
    }
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
    state.counters["instances made"] = benchmark::Counter(static_cast<double>(made));
    ModulePool::DestroyPoolAll();
}
BENCHMARK(BM_ModulePoolRoundTrip);

}  // namespace
