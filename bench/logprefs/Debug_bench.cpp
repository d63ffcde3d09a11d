// Debug: a line that is not written costs the handle read and the gate (target: at most 5 ns, no allocation).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/SceneObject.h"
#include "log/BrummLogger.h"
#include "log/Debug.h"
#include "bench/AllocationCounter.h"

namespace {

using LogSystem::LogModule;

// Times four log calls and counts the heap allocations they make. Each benchmark hands its call as
// a lambda to Measure, which sets up the logger, makes one unmeasured call and then loops. The
// logger is built once per process, its object inactive until the setting is in place, and the SDK
// module is switched off for the runs that follow.
void SetUpLogger() {
    static bool done = false;
    if (done) return;
    done = true;
    auto setting = Engine::MakeObject<LogSystem::LogSetting>();
    for (const char* name : {"_Default_", "SDK", "Login", "EventTrace"}) setting->AddModule(name, name);
    auto object = Engine::SceneObject::Create("Logger");
    object->SetActive(false);
    object->AddComponent<LogSystem::BrummLogger>()->logSetting = setting;
    object->SetActive(true);
    Debug::SwitchLogModule("SDK", false);
}

template <class F>
void Measure(benchmark::State& state, F&& call) {
    SetUpLogger();
    call();  // resolves the handle once
    const long before = g_Allocations.load();
    for (auto _ : state) call();
    // kAvgIterations divides the total by the iteration count: 3,000 allocations over 1,000 calls
    // report 3.
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(g_Allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_InfoBelowTheLevel(benchmark::State& state) {
    Measure(state, [] { Debug::Log(LogModule::Login(), "a line that the level gate keeps out"); });
}
BENCHMARK(BM_InfoBelowTheLevel);

void BM_FormattedInfoBelowTheLevel(benchmark::State& state) {
    // Built before Measure takes its count, so this string's own heap block is left out.
    const std::string name = "a player name long enough to need the heap";
    Measure(state, [&] { Debug::LogFormat(LogModule::Login(), "login {0} took {1:F2} ms", name, 12.5); });
}
BENCHMARK(BM_FormattedInfoBelowTheLevel);

void BM_WarningOfASwitchedOffModule(benchmark::State& state) {
    Measure(state, [] { Debug::LogWarningFormat(LogModule::SDK(), "request {0} failed: {1}", 7, "time-out"); });
}
BENCHMARK(BM_WarningOfASwitchedOffModule);

// Radar is not among the four names SetUpLogger adds.
void BM_ErrorOfAnUnlistedModule(benchmark::State& state) {
    Measure(state, [] { Debug::LogError(LogModule::Radar(), "not listed in the settings"); });
}
BENCHMARK(BM_ErrorOfAnUnlistedModule);

}  // namespace
