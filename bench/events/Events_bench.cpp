// Hot paths of the UI events: raising a one-argument event with ten runtime listeners (typed path, no
// allocation allowed), and rebuilding the calls of 1,000 stored records after a change.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "ui/events/SerialEvent2.h"
#include "bench/AllocationCounter.h"

namespace EventsBench {

// A plain listener and an engine object listener (whose liveness is tested at every call).
struct Sink {
    // 64 bits, because the values 1 to 1,000,000 raised by the benchmark add up to
    // 500,000,500,000, far beyond an int32_t.
    int64_t sum = 0;
    void OnValue(int32_t v) { sum += v; }
};

class Receiver : public Engine::Object {
public:
    Receiver() : Object("receiver") {}
    int64_t sum = 0;
    void OnValue(int32_t v) { sum += v; }
};

class ValueEvent : public Travok::UI::KrEvents::SerialEvent2<int32_t> {};

}  // namespace EventsBench

// Makes OnValue reachable by name. The stored records below refer to it by the string "OnValue",
// so the two spellings must stay the same.
ENGINE_REGISTER_TYPE(EventsBench::Receiver, "EventsBench.Receiver", "EventsBench")
    .Base<Engine::Object>()
    .Method("OnValue", &EventsBench::Receiver::OnValue);

namespace {

using namespace Travok::UI::KrEvents;
constexpr int kListeners = 10;

void ReportAllocations(benchmark::State& state, long allocations) {
    // Reports the total and not a figure per iteration, so a single allocation in a million calls
    // still shows and fails the benchmark.
    state.counters["allocs"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("invoking allocated memory");
}

void BM_InvokePlainListeners(benchmark::State& state) {
    EventsBench::ValueEvent event;
    std::vector<EventsBench::Sink> sinks(kListeners);
    for (auto& s : sinks) event.AddListener(Engine::MakeDelegate(&s, &EventsBench::Sink::OnValue));
    event.Invoke(0);  // builds the (empty) stored calls and the snapshot
    // Must come after the first Invoke, or the one-time setup would count as an allocation of the
    // timed calls.
    const long before = g_Allocations.load();
    int32_t v = 0;
    for (auto _ : state) event.Invoke(++v);
    ReportAllocations(state, g_Allocations.load() - before);
    state.SetItemsProcessed(state.iterations() * kListeners);
    benchmark::DoNotOptimize(sinks[0].sum);
}
BENCHMARK(BM_InvokePlainListeners)->Iterations(1000000);

void BM_InvokeEngineObjectListeners(benchmark::State& state) {
    EventsBench::ValueEvent event;
    std::vector<Engine::Ref<EventsBench::Receiver>> receivers;
    for (int i = 0; i < kListeners; ++i) {
        receivers.push_back(Engine::MakeObject<EventsBench::Receiver>());
        // Binds through the shared pointer instead of a raw address, which lets the call test
        // whether the object is still alive. The receivers vector keeps all ten alive, so the
        // timed path is the one where the test succeeds.
        event.AddListener(Engine::MakeDelegate(receivers.back().Shared(), &EventsBench::Receiver::OnValue));
    }
    event.Invoke(0);
    const long before = g_Allocations.load();
    int32_t v = 0;
    for (auto _ : state) event.Invoke(++v);
    ReportAllocations(state, g_Allocations.load() - before);
    state.SetItemsProcessed(state.iterations() * kListeners);
    benchmark::DoNotOptimize(receivers[0]->sum);
}
BENCHMARK(BM_InvokeEngineObjectListeners)->Iterations(1000000);

void BM_RebuildThousandStoredRecords(benchmark::State& state) {
    // The records below are marked RuntimeOnly, so the application has to count as playing for
    // them to take part. The flag is not set back at the end.
    Engine::Application::SetIsPlaying(true);
    EventsBench::ValueEvent event;
    std::vector<Engine::Ref<EventsBench::Receiver>> receivers;
    const Engine::TypeInfo* type = Engine::TypeOf<EventsBench::Receiver>();
    for (int i = 0; i < 1000; ++i) {
        receivers.push_back(Engine::MakeObject<EventsBench::Receiver>());
        PersistentCall2 call;
        call.RegisterPersistentListener(EngineObject(receivers.back()), type, "OnValue");
        // Alternate fixed-int and event-defined records.
        ArgumentCache2 argument;
        // Even records carry their own number, odd ones take the event's argument: on a real call
        // record 4 would pass 4, and record 5 whatever the event was raised with.
        if (i % 2 == 0) {
            argument.SetIntArgument(i);
            call.SetModes({PersistentListenerMode2::Int});
        } else {
            argument.SetParameterType(Engine::TypeOf<int32_t>());
            call.SetModes({PersistentListenerMode2::EventDefined});
        }
        call.arguments().push_back(argument);
        call.SetCallState(SerialEventCallState::RuntimeOnly);
        event.PersistentCalls().AddListener(std::move(call));
    }
    const Engine::Box one(1);
    for (auto _ : state) {
        // Without this the calls built in the first round could be reused, and later rounds would
        // not time a rebuild.
        event.DirtyPersistentCalls();
        // Prepares the list of calls but invokes none of them, so the listeners' work stays out of
        // the time.
        benchmark::DoNotOptimize(event.PrepareInvoke(ArgumentSpan(&one, 1)).size());
    }
    // Guards the result: records that failed to bind would make the rebuild look faster than it
    // is.
    if (event.Calls().PersistentCalls().size() != 1000) state.SkipWithError("not every record was bound");
}
BENCHMARK(BM_RebuildThousandStoredRecords)->Unit(benchmark::kMillisecond);

}  // namespace
