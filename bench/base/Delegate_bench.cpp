// Raising an event with ten listeners: member bindings and lambdas.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/Delegate.h"

namespace {

struct Listener {
    long sum = 0;
    void OnValue(int v) { sum += v; }
};

void BM_EventInvokeTenMemberListeners(benchmark::State& state) {
    std::vector<Listener> listeners(10);
    Engine::Event<int> e;
    // The delegates are bound to the elements' addresses, so the vector has its full size before
    // this loop and must not grow afterwards.
    for (Listener& l : listeners) e.Add(Engine::MakeDelegate(&l, &Listener::OnValue));
    int v = 0;
    for (auto _ : state) e.Invoke(++v);
    benchmark::DoNotOptimize(listeners[9].sum);
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_EventInvokeTenMemberListeners);

void BM_EventInvokeTenLambdas(benchmark::State& state) {
    long sums[10] = {};
    Engine::Event<int> e;
    // Capturing s by reference binds to the array element, not to the loop variable, so the
    // lambdas stay valid after the loop as long as sums exists.
    for (long& s : sums) e.Add([&s](int v) { s += v; });
    int v = 0;
    for (auto _ : state) e.Invoke(++v);
    benchmark::DoNotOptimize(sums[9]);
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_EventInvokeTenLambdas);

// One bare delegate call without an Event around it, to set against a tenth of the ten-listener
// time.
void BM_DelegateCall(benchmark::State& state) {
    Listener l;
    auto d = Engine::MakeDelegate(&l, &Listener::OnValue);
    int v = 0;
    for (auto _ : state) d(++v);
    benchmark::DoNotOptimize(l.sum);
}
BENCHMARK(BM_DelegateCall);

}  // namespace
