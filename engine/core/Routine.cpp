#include "engine/core/Routine.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace Engine {

class RoutineState {
public:
    enum class Wait : uint8_t { None, NextFrame, EndOfFrame, Scaled, Realtime, Condition, Operation, Routine };

    static constexpr std::size_t kCallableRoom = 48;

    ~RoutineState() {
        if (root) root.destroy();
        DestroyCallable();
    }

    void DestroyCallable() noexcept {
        if (auto destroy = std::exchange(destroyCallable, nullptr)) destroy(callable);
        if (callable != nullptr && callable != callableRoom) ::operator delete(callable, std::align_val_t(callableAlign));
        callable = nullptr;
    }

    struct Flags {
        Wait wait = Wait::None;
        bool running = false;
        bool done = false;
        bool stopped = false;
    };
    static_assert(sizeof(Flags) == 4);
    // Flags as one word, so that a frame tests them with one compare.
    uint32_t Word() const noexcept { return std::bit_cast<uint32_t>(f); }
    static constexpr uint32_t kOver = std::bit_cast<uint32_t>(Flags{Wait{}, false, true, true});
    static constexpr uint32_t kKindAndOver = std::bit_cast<uint32_t>(Flags{Wait{0xFF}, false, true, true});
    static constexpr uint32_t kNextFrameLive = std::bit_cast<uint32_t>(Flags{Wait::NextFrame, false, false, false});

    // What a step reads, together: the state, then the captures of the callable that made the routine.
    std::coroutine_handle<> current;
    Flags f;
    alignas(16) unsigned char callableRoom[kCallableRoom];
    void* callable = nullptr;  // in callableRoom when it fits, else on the heap
    void (*destroyCallable)(void*) noexcept = nullptr;
    std::size_t callableAlign = 0;
    int64_t due = 0;
    Component* host = nullptr;
    // The scheduler's own reference while the routine is active; the wait lists hold plain pointers, and whoever
    // takes a finished or stopped routine off a list lets this go.
    std::shared_ptr<RoutineState> self;
    Routine::Handle root;
    std::shared_ptr<void> keepAlive;
    bool (*test)(void*) = nullptr;
    void* testContext = nullptr;
    AsyncOperation* operation = nullptr;
    std::vector<RoutineState*> waiters;

    // Members so that they may reach the host's routine list.
    static void DetachFromHost(RoutineState* s);
};

namespace {

using Owner = std::shared_ptr<RoutineState>;

// A wait list: plain pointers, kept for their capacity. Adding is a compare and a store; growing is out of line,
// so that the awaitables stay small.
class List {
public:
    constexpr List() = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    size_t size() const noexcept { return m_Size; }
    RoutineState* operator[](size_t i) const noexcept { return m_Data[i]; }
    RoutineState* const* data() const noexcept { return m_Data; }
    void push_back(RoutineState* s) {
        if (m_Size == m_Capacity) [[unlikely]]
            Grow();
        m_Data[m_Size++] = s;
    }
    void clear() noexcept { m_Size = 0; }
    // The entries, leaving the list empty (its capacity stays).
    std::vector<RoutineState*> Take() {
        std::vector<RoutineState*> out(m_Data, m_Data + m_Size);
        m_Size = 0;
        return out;
    }

private:
    [[gnu::noinline]] void Grow() {
        const size_t capacity = m_Capacity == 0 ? 64 : m_Capacity * 2;
        auto* data = new RoutineState*[capacity];
        if (m_Size > 0) std::memcpy(data, m_Data, m_Size * sizeof(RoutineState*));
        delete[] m_Data;
        m_Data = data;
        m_Capacity = capacity;
    }

    RoutineState** m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};

struct Scheduler {
    List frame[2];
    List endOfFrame[2];
    int frameCurrent = 0;
    int endCurrent = 0;
    int active = 0;
};

// Never destroyed (routine frames may hold engine objects released during static teardown), and constant
// initialised, so that reaching it costs nothing.
union SchedulerStorage {
    Scheduler scheduler;
    constexpr SchedulerStorage() : scheduler() {}
    ~SchedulerStorage() {}
};
constinit SchedulerStorage g_Storage;

inline Scheduler& G() { return g_Storage.scheduler; }

using RoutineDetail::g_Step;
using RoutineDetail::StepWait;

// Drops the scheduler's reference: the last line that touches s.
inline void Release(RoutineState* s) { Owner keep = std::move(s->self); }

void DestroyFrames(RoutineState* s) {
    if (s->root) {
        Routine::Handle h = std::exchange(s->root, {});
        h.destroy();
    }
    s->current = {};
    s->keepAlive.reset();
    s->DestroyCallable();
}

// Waiters of a stopped routine go on in the next frame phase.
void ReleaseWaiters(RoutineState* s) {
    Scheduler& g = G();
    std::vector<RoutineState*> waiters = std::move(s->waiters);
    s->waiters.clear();
    for (RoutineState* w : waiters) {
        w->f.wait = RoutineState::Wait::NextFrame;
        g.frame[g.frameCurrent].push_back(w);
    }
}

void StopState(RoutineState* s) {
    if (s->f.done || s->f.stopped) return;
    s->f.stopped = true;
    --G().active;
    RoutineState::DetachFromHost(s);
    if (!s->f.running) DestroyFrames(s);
    ReleaseWaiters(s);
}

void AfterStep(RoutineState* s, StepWait wait);

// Files the routine after a step that ended in a next-frame wait; anything else goes to AfterStep.
inline void Filed(RoutineState* s, StepWait wait, std::coroutine_handle<> handle, List& next) {
    // Byte by byte: the step has just written the running flag, and a wider load would wait for that store.
    if (wait == StepWait::NextFrame && !(s->f.stopped | s->f.done)) [[likely]] {
        s->current = handle;
        s->f.wait = RoutineState::Wait::NextFrame;
        next.push_back(s);
        return;
    }
    AfterStep(s, wait);
}

// One step of the routine, up to its next wait, its end or its stop. Field by field, never the step as a
// whole: a wide copy of fields just written one at a time stalls the load.
inline void Step(RoutineState* s) {
    RoutineState* const outerRunning = g_Step.running;
    const std::coroutine_handle<> outerHandle = g_Step.handle;
    const StepWait outerWait = g_Step.wait;
    g_Step.running = s;
    g_Step.wait = StepWait::None;
    s->f.running = true;
    s->current.resume();
    s->f.running = false;
    const StepWait wait = g_Step.wait;
    const std::coroutine_handle<> handle = g_Step.handle;
    g_Step.running = outerRunning;
    g_Step.handle = outerHandle;
    g_Step.wait = outerWait;
    Scheduler& g = G();
    Filed(s, wait, handle, g.frame[g.frameCurrent]);
}

// The same from a frame phase, where no other step is running; next is the list for the next frame.
inline void TopStep(RoutineState* s, List& next) {
    g_Step.running = s;
    g_Step.wait = StepWait::None;
    s->f.running = true;
    s->current.resume();
    s->f.running = false;
    const StepWait wait = g_Step.wait;
    g_Step.running = nullptr;
    g_Step.wait = StepWait::None;
    Filed(s, wait, g_Step.handle, next);
}

// A routine taken off a wait list: its next step, or its end when it is over.
inline void StepOrRelease(RoutineState* s) {
    if (s->f.stopped || s->f.done)
        Release(s);
    else
        Step(s);
}

void Finish(RoutineState* s) {
    s->f.done = true;
    --G().active;
    Component* host = s->host;
    std::exception_ptr ex = s->root ? s->root.promise().exception : nullptr;
    if (ex) Log::Exception(ex, host);
    RoutineState::DetachFromHost(s);
    DestroyFrames(s);
    std::vector<RoutineState*> waiters = std::move(s->waiters);
    s->waiters.clear();
    for (RoutineState* w : waiters) StepOrRelease(w);
}

void AfterStep(RoutineState* s, StepWait wait) {
    if (s->f.stopped) {
        DestroyFrames(s);
        if (wait != StepWait::Filed) Release(s);
    } else if (s->f.done) {
        Finish(s);
        Release(s);
    } else if (wait == StepWait::None) {
        // Suspended on something that is not an engine wait: it would never resume.
        Log::Error("A routine awaited something the engine cannot resume; the routine is stopped.", s->host);
        StopState(s);
        DestroyFrames(s);
        Release(s);
    }
}

}  // namespace

void RoutineState::DetachFromHost(RoutineState* s) {
    Component* host = s->host;
    if (host == nullptr) return;
    s->host = nullptr;
    if (!host->m_Routines) return;
    auto& list = *host->m_Routines;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Owner& o) { return o.get() == s; }), list.end());
}

namespace {

// The routine being resumed, for the awaitables that file themselves.
RoutineState* Current(std::coroutine_handle<> h) {
    if (g_Step.running == nullptr || g_Step.wait != StepWait::None) [[unlikely]] {
        RoutineDetail::AwaitedOutsideRoutine();
        return nullptr;
    }
    g_Step.running->current = h;
    return g_Step.running;
}

void Register(std::coroutine_handle<> h, RoutineState::Wait wait, List& list) {
    RoutineState* s = Current(h);
    if (s == nullptr) return;
    s->f.wait = wait;
    list.push_back(s);
    g_Step.wait = StepWait::Filed;
}

}  // namespace

RoutineDetail::Step RoutineDetail::g_Step;

void RoutineDetail::AwaitedOutsideRoutine() {
    Log::Error("Engine waits can only be awaited inside a routine started with StartCoroutine.");
}

// ---- Routine ----

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (std::coroutine_handle<> parent = h.promise().continuation) {
        if (g_Step.running != nullptr) g_Step.running->current = parent;
        return parent;
    }
    if (g_Step.running != nullptr) g_Step.running->f.done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::InlineAwaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
    child.m_Handle.promise().continuation = parent;
    if (g_Step.running != nullptr) g_Step.running->current = child.m_Handle;
    return child.m_Handle;
}

// ---- RoutineHandle ----

bool RoutineHandle::IsDone() const noexcept { return !m_State || m_State->f.done || m_State->f.stopped; }
Component* RoutineHandle::Host() const noexcept { return m_State ? m_State->host : nullptr; }

bool RoutineHandle::Awaiter::await_ready() const noexcept { return !target || target->f.done || target->f.stopped; }

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<> h) {
    RoutineState* s = Current(h);
    if (s == nullptr) return;
    s->f.wait = RoutineState::Wait::Routine;
    target->waiters.push_back(s);
    g_Step.wait = StepWait::Filed;
    // The target must not be kept by the waiting frame, or the two would keep each other.
    target.reset();
}

// ---- awaitables ----

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<> h) {
    Scheduler& g = G();
    Register(h, RoutineState::Wait::EndOfFrame, g.endOfFrame[g.endCurrent]);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) {
    Scheduler& g = G();
    RoutineState* s = g_Step.running;
    if (s != nullptr) s->due = Time::ScaledMicros() + Time::SecondsToMicros(seconds);
    Register(h, RoutineState::Wait::Scaled, g.frame[g.frameCurrent]);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) {
    Scheduler& g = G();
    RoutineState* s = g_Step.running;
    if (s != nullptr) s->due = Time::RealtimeMicros() + Time::SecondsToMicros(seconds);
    Register(h, RoutineState::Wait::Realtime, g.frame[g.frameCurrent]);
}

void RoutineDetail::WaitCondition(std::coroutine_handle<> h, bool (*test)(void*), void* context) {
    Scheduler& g = G();
    if (RoutineState* s = g_Step.running) {
        s->test = test;
        s->testContext = context;
    }
    Register(h, RoutineState::Wait::Condition, g.frame[g.frameCurrent]);
}

bool WaitForOperation::await_ready() const noexcept { return !operation || operation->IsDone(); }

void WaitForOperation::await_suspend(std::coroutine_handle<> h) {
    Scheduler& g = G();
    if (RoutineState* s = g_Step.running) s->operation = operation.get();
    Register(h, RoutineState::Wait::Operation, g.frame[g.frameCurrent]);
}

// ---- scheduler ----

void* RoutineScheduler::Prepare(std::shared_ptr<RoutineState>& state, std::size_t size, std::size_t align) {
    state = std::make_shared<RoutineState>();
    if (size <= RoutineState::kCallableRoom && align <= alignof(std::max_align_t)) {
        state->callable = state->callableRoom;
    } else {
        state->callable = ::operator new(size, std::align_val_t(align));
        state->callableAlign = align;
    }
    return state->callable;
}

void RoutineScheduler::Arm(const std::shared_ptr<RoutineState>& state, void (*destroy)(void*) noexcept) noexcept {
    state->destroyCallable = destroy;
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine, std::shared_ptr<RoutineState> prepared) {
    if (!routine.IsValid()) return {};
    if (host == nullptr || host->IsDestroyed() || host->m_Destroying || host->SceneObjectPtr() == nullptr ||
        !host->SceneObjectPtr()->IsLive()) {
        const std::string name = host ? host->Name() : std::string();
        Log::Error("Routine could not be started because the scene object '" + name + "' is inactive.", host);
        routine = Routine();  // its frames before the callable they may refer to
        prepared.reset();
        return {};
    }
    auto s = prepared ? std::move(prepared) : std::make_shared<RoutineState>();
    s->root = routine.Release();
    s->current = s->root;
    s->host = host;
    s->self = s;
    if (!host->m_Routines) host->m_Routines = std::make_unique<std::vector<Owner>>();
    host->m_Routines->push_back(s);
    ++G().active;
    RoutineHandle handle(s);
    Step(s.get());
    return handle;
}

void RoutineScheduler::KeepAlive(const RoutineHandle& handle, std::shared_ptr<void> keep) {
    if (handle.m_State && !handle.IsDone()) handle.m_State->keepAlive = std::move(keep);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (handle.m_State) StopState(handle.m_State.get());
}

void RoutineScheduler::StopAll(Component* host) {
    if (host == nullptr || !host->m_Routines || host->m_Routines->empty()) return;
    std::vector<Owner> list = std::move(*host->m_Routines);
    host->m_Routines->clear();
    for (auto& s : list) {
        s->host = nullptr;
        StopState(s.get());
    }
}

void RoutineScheduler::RunFrameWaits() {
    Scheduler& g = G();
    const int cur = g.frameCurrent;
    g.frameCurrent ^= 1;
    // Steps only add to the other list.
    List& list = g.frame[cur];
    List& later = g.frame[g.frameCurrent];
    const int64_t scaled = Time::ScaledMicros();
    int64_t real = 0;
    bool haveReal = false;
    const size_t n = list.size();
    RoutineState* const* const entries = list.data();  // steps never add to this list
    const bool top = g_Step.running == nullptr;
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = entries[i];
        const uint32_t word = s->Word();
        if ((word & RoutineState::kKindAndOver) == RoutineState::kNextFrameLive && top) [[likely]] {
            TopStep(s, later);
            continue;
        }
        if ((word & RoutineState::kOver) != 0) {
            Release(s);
            continue;
        }
        bool ready = true;
        switch (s->f.wait) {
            case RoutineState::Wait::Scaled: ready = scaled >= s->due; break;
            case RoutineState::Wait::Realtime:
                if (!haveReal) {
                    real = Time::RealtimeMicros();
                    haveReal = true;
                }
                ready = real >= s->due;
                break;
            case RoutineState::Wait::Condition:
                // The predicate lives in the routine's frame and may stop the routine: the frame goes only
                // once the predicate has returned.
                s->f.running = true;
                try {
                    ready = s->test(s->testContext);
                } catch (...) {
                    s->f.running = false;
                    Log::Exception(std::current_exception(), s->host);
                    StopState(s);
                    DestroyFrames(s);
                    Release(s);
                    continue;
                }
                s->f.running = false;
                if (s->f.stopped) {
                    DestroyFrames(s);
                    Release(s);
                    continue;
                }
                break;
            case RoutineState::Wait::Operation: ready = s->operation == nullptr || s->operation->IsDone(); break;
            default: break;
        }
        // A condition or an operation may have stopped it meanwhile.
        if (ready)
            StepOrRelease(s);
        else
            later.push_back(s);
    }
    list.clear();
}

void RoutineScheduler::RunEndOfFrame() {
    Scheduler& g = G();
    const int cur = g.endCurrent;
    g.endCurrent ^= 1;
    List& list = g.endOfFrame[cur];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) StepOrRelease(list[i]);
    list.clear();
}

int RoutineScheduler::ActiveCount() noexcept { return G().active; }

void RoutineScheduler::Reset() {
    Scheduler& g = G();
    // Stopping a routine moves its waiters onto a frame list: go on until every list is empty.
    for (bool any = true; any;) {
        any = false;
        for (List* lists : {g.frame, g.endOfFrame})
            for (int i = 0; i < 2; ++i) {
                for (RoutineState* s : lists[i].Take()) {
                    any = true;
                    StopState(s);
                    Release(s);
                }
            }
    }
    g.active = 0;
}

}  // namespace Engine
