// The render-settings registry's per-camera sync when nothing needs an update (target: <= 2 us, no allocation).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "render/features/ZRenderSettingsManager.h"

namespace {

using namespace DWEX::Rendering::Zell;

// The parameter only serves to make distinct types, so the manager is given 31 different record
// types and not 31 objects of one type. The body is kept minimal, leaving the manager's own walk
// as the main cost.
template <int N>
class Record : public ZBaseRenderSettingsData {
public:
    bool Sync(bool active) override {
        benchmark::DoNotOptimize(active);
        return true;
    }
};

// The fold over the comma operator appends Record<0>, Record<1> and so on, in index order.
template <int... I>
void AddAll(std::vector<std::shared_ptr<ZBaseRenderSettingsData>>& keep, std::integer_sequence<int, I...>) {
    (keep.push_back(std::make_shared<Record<I>>()), ...);
}

void BM_SyncIdle32(benchmark::State& state) {
    auto& m = ZRenderSettingsManager::Get();
    m.Init(Engine::MakeObject<ZGlobalRenderSettingsData>());
    std::vector<std::shared_ptr<ZBaseRenderSettingsData>> keep;
    AddAll(keep, std::make_integer_sequence<int, 31>{});  // plus the grade data: 32 records
    for (auto& r : keep) m.AddData(r);
    // Runs before the counter is read, so first-time work stays out of the figures.
    m.Sync(false);  // the once-updates are spent
    const long before = g_Allocations.load();
    for (auto _ : state) m.Sync(false);
    state.counters["allocs/op"] =
        static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["records"] = static_cast<double>(m.Count());
    // The manager is a singleton, so it is cleaned up here for the next run.
    m.Cleanup();
}

}  // namespace

BENCHMARK(BM_SyncIdle32)->Unit(benchmark::kNanosecond);
