// Frame dispatch over many idle components and routine resumes, with a count of heap allocations per
// frame in steady state (a counting operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <coroutine>
#include <ctime>
#include <memory>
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

// Gives both frame callbacks a minimal body, so the difference from Idle is the price of reaching
// and running an override.
class Counting : public Component {
public:
    long updates = 0;

protected:
    void Update() override { ++updates; }
    void LateUpdate() override { ++updates; }
};

// Builds count / 10 objects with ten components of type C on each, then times whole frames. count
// should be a multiple of ten: 10000 makes 1000 objects, whereas 15 would make ten components and
// still be reported as 15.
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
    // Read after the warm-up frames, so that growth of the player's lists in the first frames is
    // not charged to the steady state.
    const long before = g_Allocations.load();
    for (auto _ : state) player.Tick(1.0 / 60);
    const long allocations = g_Allocations.load() - before;
    // The library divides the total by the elapsed time and inverts the result, which leaves
    // seconds per component: 100 frames of 10000 components in 0.01 s give 1e-8, that is 10 ns.
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    objects.clear();
}

void BM_FrameDispatchIdle(benchmark::State& state) { FrameDispatch<Idle>(state); }
void BM_FrameDispatchCounting(benchmark::State& state) { FrameDispatch<Counting>(state); }

// Adds nothing to Component; it is there to start and stop the routines.
class Host : public Component {};

// Every routine loops for ever and waits for the next frame after each count, so a frame resumes
// all of them once and the time per frame is mostly the cost of resuming.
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
    // The warm-up frames have already raised the counter, so only the difference belongs to the
    // timed loop.
    const long resumesBefore = resumes;
    for (auto _ : state) player.Tick(1.0 / 60);
    const long allocations = g_Allocations.load() - before;
    state.counters["ns_per_resume"] = benchmark::Counter(static_cast<double>(resumes - resumesBefore),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    // The routines write to the local variable resumes, so they have to be stopped before this
    // function returns.
    host->StopAllCoroutines();
}

void BM_RoutineTimedWaits(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Player player;
    auto host = SceneObject::Create("host")->AddComponent<Host>();
    for (int i = 0; i < count; ++i)
        host->StartCoroutine([]() -> Routine {
            // At 60 frames a second 0.05 s is about three frames. The routines start together, so
            // most frames only carry pending waits and roughly every third one resumes the whole
            // set.
            for (;;) co_await WaitForSeconds(0.05f);
        });
    for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    const long before = g_Allocations.load();
    for (auto _ : state) player.Tick(1.0 / 60);
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations());
    host->StopAllCoroutines();
}

// Anchors: what the same work costs without the engine around it.

// Ten thousand objects each taking two virtual calls a frame, in a plain loop.
struct PlainBehaviour {
    // The objects are held and deleted through base pointers, which needs a virtual destructor.
    virtual ~PlainBehaviour() = default;
    virtual void Update() { ++calls; }
    virtual void LateUpdate() { ++calls; }
    long calls = 0;
};
struct PlainCounting final : PlainBehaviour {};

// A bare C++20 coroutine that suspends at every await, resumed from a plain vector of handles.
struct RawRoutine {
    struct promise_type {
        RawRoutine get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // Creating the coroutine does not run its body; the first resume() does.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // A coroutine that suspends at its end keeps its frame, so destroy() on the handle stays
        // valid and is left to the holder.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::abort(); }
    };
    // A plain handle without a destructor: the frame outlives this struct, and whoever takes the
    // handle must destroy it.
    std::coroutine_handle<promise_type> handle;
};

RawRoutine RawLoop(long& resumes) {
    for (;;) {
        // The frame stores the reference and not the number, so the caller's counter must outlive
        // the coroutine.
        ++resumes;
        co_await std::suspend_always{};
    }
}

// This thread's CPU time: on a shared machine a wall clock also counts the time others ran, which lands on
// either side at random.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Times one engine frame and one anchor frame alternately; reports the engine's time over the anchor's.
template <class Frame, class AnchorFrame>
void Interleave(benchmark::State& state, Frame&& frame, AnchorFrame&& anchor) {
    // Alternating the two sides inside one iteration exposes both to the same drift in clock speed
    // and cache state, which two separate loops would not do. The middle reading t1 ends one span
    // and starts the other.
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        frame();
        const double t1 = ThreadSeconds();
        anchor();
        const double t2 = ThreadSeconds();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    // 0.3 s for the engine against 0.1 s for the anchor gives 3; lower is better. Zero stands for
    // an anchor too short to measure.
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["anchor_us"] = benchmark::Counter(theirs * 1e6, benchmark::Counter::kAvgIterations);
}

void BM_FrameDispatchVsPlainLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Player player;
    std::vector<Ref<SceneObject>> objects;
    for (int i = 0; i < count / 10; ++i) {
        auto o = SceneObject::Create("o");
        for (int k = 0; k < 10; ++k) o->AddComponent<Counting>();
        objects.push_back(o);
    }
    std::vector<std::unique_ptr<PlainBehaviour>> plain;
    for (int i = 0; i < count; ++i) plain.push_back(std::make_unique<PlainCounting>());
    for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    Interleave(state, [&] { player.Tick(1.0 / 60); },
               [&] {
                   // Two full passes, first every Update and then every LateUpdate, instead of
                   // both calls object by object, which would touch each object only once per
                   // frame.
                   for (auto& p : plain) p->Update();
                   for (auto& p : plain) p->LateUpdate();
                   // Makes the compiler treat the counters as read by others, so it cannot drop or
                   // merge the increments.
                   benchmark::ClobberMemory();
               });
    objects.clear();
}

void BM_RoutineResumeVsRawCoroutines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Player player;
    auto host = SceneObject::Create("host")->AddComponent<Host>();
    long resumes = 0, rawResumes = 0;
    for (int i = 0; i < count; ++i)
        host->StartCoroutine([&resumes]() -> Routine {
            for (;;) {
                ++resumes;
                co_await NextFrame();
            }
        });
    std::vector<std::coroutine_handle<RawRoutine::promise_type>> raw;
    // The temporary RawRoutine goes away here, but the coroutine frame stays, as only the handle
    // is kept.
    for (int i = 0; i < count; ++i) raw.push_back(RawLoop(rawResumes).handle);
    for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    Interleave(state, [&] { player.Tick(1.0 / 60); },
               [&] {
                   // In the first round this starts the bodies, as they were created suspended;
                   // later rounds continue after the co_await.
                   for (auto h : raw) h.resume();
                   benchmark::DoNotOptimize(rawResumes);
               });
    // Each coroutine is suspended at its co_await, the state in which destroy() is allowed. Their
    // loops never end, so the frames would leak without this.
    for (auto h : raw) h.destroy();
    host->StopAllCoroutines();
}

}  // namespace

BENCHMARK(BM_FrameDispatchVsPlainLoop)->Arg(10000);
BENCHMARK(BM_RoutineResumeVsRawCoroutines)->Arg(10000);
BENCHMARK(BM_FrameDispatchIdle)->Arg(10000);
BENCHMARK(BM_FrameDispatchCounting)->Arg(10000);
// Two sizes show whether the cost per resume stays level as the number of routines grows.
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RoutineTimedWaits)->Arg(10000);
