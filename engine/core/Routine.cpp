#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace Engine {

class RoutineState {
public:
    enum class Wait : uint8_t { None, NextFrame, EndOfFrame, Scaled, Realtime, Condition, Operation, Routine };

    ~RoutineState() {
        if (root) root.destroy();
    }

    Routine::Handle root;
    std::coroutine_handle<> current;
    Component* host = nullptr;
    std::shared_ptr<void> keepAlive;
    Wait wait = Wait::None;
    bool running = false;
    bool done = false;
    bool stopped = false;
    int64_t due = 0;
    bool (*test)(void*) = nullptr;
    void* testContext = nullptr;
    AsyncOperation* operation = nullptr;
    std::vector<std::shared_ptr<RoutineState>> waiters;

    // Scheduler steps; members so that they may reach the host's routine list.
    static void Resume(std::shared_ptr<RoutineState> owner);
    static void DestroyFrames(RoutineState* s);
    static void DetachFromHost(RoutineState* s);
    static void ReleaseWaiters(RoutineState* s);
    static void StopState(RoutineState* s);
    static void Finish(RoutineState* s);
};

namespace {

using Owner = std::shared_ptr<RoutineState>;

struct Scheduler {
    std::vector<Owner> frame[2];
    int frameCurrent = 0;
    std::vector<Owner> endOfFrame[2];
    int endCurrent = 0;
    RoutineState* running = nullptr;
    Owner* runningOwner = nullptr;  // the resumer's strong reference; a wait moves it into its list
    int active = 0;
};

// Never destroyed: routine frames may hold engine objects that are released during static teardown.
Scheduler& G() {
    static Scheduler* g = new Scheduler();
    return *g;
}

}  // namespace

void RoutineState::DestroyFrames(RoutineState* s) {
    if (s->root) {
        Routine::Handle h = std::exchange(s->root, {});
        h.destroy();
    }
    s->current = {};
    s->keepAlive.reset();
}

void RoutineState::DetachFromHost(RoutineState* s) {
    Component* host = s->host;
    if (host == nullptr) return;
    s->host = nullptr;
    auto& list = host->m_Routines;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Owner& o) { return o.get() == s; }), list.end());
}

// Waiters of a stopped routine go on in the next frame phase.
void RoutineState::ReleaseWaiters(RoutineState* s) {
    Scheduler& g = G();
    std::vector<Owner> waiters = std::move(s->waiters);
    s->waiters.clear();
    for (auto& w : waiters) {
        w->wait = RoutineState::Wait::NextFrame;
        g.frame[g.frameCurrent].push_back(std::move(w));
    }
}

void RoutineState::StopState(RoutineState* s) {
    if (s->done || s->stopped) return;
    s->stopped = true;
    --G().active;
    DetachFromHost(s);
    if (!s->running) DestroyFrames(s);
    ReleaseWaiters(s);
}

void RoutineState::Finish(RoutineState* s) {
    s->done = true;
    --G().active;
    Component* host = s->host;
    std::exception_ptr ex = s->root ? s->root.promise().exception : nullptr;
    if (ex) Log::Exception(ex, host);
    DetachFromHost(s);
    DestroyFrames(s);
    std::vector<Owner> waiters = std::move(s->waiters);
    s->waiters.clear();
    for (auto& w : waiters) Resume(std::move(w));
}

void RoutineState::Resume(Owner owner) {
    RoutineState* s = owner.get();
    if (s == nullptr || s->stopped || s->done || !s->current) return;
    Scheduler& g = G();
    RoutineState* prevRunning = g.running;
    Owner* prevOwner = g.runningOwner;
    g.running = s;
    g.runningOwner = &owner;
    s->running = true;
    s->wait = RoutineState::Wait::None;
    s->current.resume();
    s->running = false;
    g.running = prevRunning;
    g.runningOwner = prevOwner;
    if (s->stopped) {
        DestroyFrames(s);
    } else if (s->done) {
        Finish(s);
    } else if (owner) {
        // Suspended on something that is not an engine wait: it would never resume.
        Log::Error("A routine awaited something the engine cannot resume; the routine is stopped.", s->host);
        StopState(s);
        DestroyFrames(s);
    }
}

namespace {

// The routine being resumed, for the awaitables.
RoutineState* Current(std::coroutine_handle<> h) {
    Scheduler& g = G();
    if (g.running == nullptr || g.runningOwner == nullptr || !*g.runningOwner) {
        Log::Error("Engine waits can only be awaited inside a routine started with StartCoroutine.");
        return nullptr;
    }
    g.running->current = h;
    return g.running;
}

void Register(std::coroutine_handle<> h, RoutineState::Wait wait, std::vector<Owner>* lists, int current) {
    RoutineState* s = Current(h);
    if (s == nullptr) return;
    s->wait = wait;
    lists[current].push_back(std::move(*G().runningOwner));
}

}  // namespace

// ---- Routine ----

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    Scheduler& g = G();
    if (std::coroutine_handle<> parent = h.promise().continuation) {
        if (g.running != nullptr) g.running->current = parent;
        return parent;
    }
    if (g.running != nullptr) g.running->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::InlineAwaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
    child.m_Handle.promise().continuation = parent;
    if (G().running != nullptr) G().running->current = child.m_Handle;
    return child.m_Handle;
}

// ---- RoutineHandle ----

bool RoutineHandle::IsDone() const noexcept { return !m_State || m_State->done || m_State->stopped; }
Component* RoutineHandle::Host() const noexcept { return m_State ? m_State->host : nullptr; }

bool RoutineHandle::Awaiter::await_ready() const noexcept { return !target || target->done || target->stopped; }

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<> h) {
    RoutineState* s = Current(h);
    if (s == nullptr) return;
    s->wait = RoutineState::Wait::Routine;
    target->waiters.push_back(std::move(*G().runningOwner));
    // The target must not be kept by the waiting frame, or the two would keep each other.
    target.reset();
}

// ---- awaitables ----

void NextFrame::await_suspend(std::coroutine_handle<> h) {
    Scheduler& g = G();
    Register(h, RoutineState::Wait::NextFrame, g.frame, g.frameCurrent);
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<> h) {
    Scheduler& g = G();
    Register(h, RoutineState::Wait::EndOfFrame, g.endOfFrame, g.endCurrent);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) {
    Scheduler& g = G();
    RoutineState* s = g.running;
    if (s != nullptr) s->due = Time::ScaledMicros() + Time::SecondsToMicros(seconds);
    Register(h, RoutineState::Wait::Scaled, g.frame, g.frameCurrent);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) {
    Scheduler& g = G();
    RoutineState* s = g.running;
    if (s != nullptr) s->due = Time::RealtimeMicros() + Time::SecondsToMicros(seconds);
    Register(h, RoutineState::Wait::Realtime, g.frame, g.frameCurrent);
}

void RoutineDetail::WaitCondition(std::coroutine_handle<> h, bool (*test)(void*), void* context) {
    Scheduler& g = G();
    if (RoutineState* s = g.running) {
        s->test = test;
        s->testContext = context;
    }
    Register(h, RoutineState::Wait::Condition, g.frame, g.frameCurrent);
}

bool WaitForOperation::await_ready() const noexcept { return !operation || operation->IsDone(); }

void WaitForOperation::await_suspend(std::coroutine_handle<> h) {
    Scheduler& g = G();
    if (RoutineState* s = g.running) s->operation = operation.get();
    Register(h, RoutineState::Wait::Operation, g.frame, g.frameCurrent);
}

// ---- scheduler ----

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    if (!routine.IsValid()) return {};
    if (host == nullptr || host->IsDestroyed() || host->m_Destroying || host->SceneObjectPtr() == nullptr ||
        !host->SceneObjectPtr()->IsLive()) {
        const std::string name = host ? host->Name() : std::string();
        Log::Error("Routine could not be started because the scene object '" + name + "' is inactive.", host);
        return {};
    }
    auto s = std::make_shared<RoutineState>();
    s->root = routine.Release();
    s->current = s->root;
    s->host = host;
    host->m_Routines.push_back(s);
    ++G().active;
    RoutineHandle handle(s);
    RoutineState::Resume(s);
    return handle;
}

void RoutineScheduler::KeepAlive(const RoutineHandle& handle, std::shared_ptr<void> keep) {
    if (handle.m_State && !handle.IsDone()) handle.m_State->keepAlive = std::move(keep);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (handle.m_State) RoutineState::StopState(handle.m_State.get());
}

void RoutineScheduler::StopAll(Component* host) {
    if (host == nullptr || host->m_Routines.empty()) return;
    std::vector<Owner> list = std::move(host->m_Routines);
    host->m_Routines.clear();
    for (auto& s : list) {
        s->host = nullptr;
        RoutineState::StopState(s.get());
    }
}

void RoutineScheduler::RunFrameWaits() {
    Scheduler& g = G();
    const int cur = g.frameCurrent;
    g.frameCurrent ^= 1;
    std::vector<Owner>& list = g.frame[cur];
    const int64_t scaled = Time::ScaledMicros();
    int64_t real = 0;
    bool haveReal = false;
    for (size_t i = 0; i < list.size(); ++i) {
        Owner s = std::move(list[i]);
        if (!s || s->stopped || s->done) continue;
        bool ready = true;
        switch (s->wait) {
            case RoutineState::Wait::Scaled: ready = scaled >= s->due; break;
            case RoutineState::Wait::Realtime:
                if (!haveReal) {
                    real = Time::RealtimeMicros();
                    haveReal = true;
                }
                ready = real >= s->due;
                break;
            case RoutineState::Wait::Condition:
                try {
                    ready = s->test(s->testContext);
                } catch (...) {
                    Log::Exception(std::current_exception(), s->host);
                    RoutineState::StopState(s.get());
                    continue;
                }
                break;
            case RoutineState::Wait::Operation: ready = s->operation == nullptr || s->operation->IsDone(); break;
            default: break;
        }
        if (ready)
            RoutineState::Resume(std::move(s));
        else
            g.frame[g.frameCurrent].push_back(std::move(s));
    }
    list.clear();
}

void RoutineScheduler::RunEndOfFrame() {
    Scheduler& g = G();
    const int cur = g.endCurrent;
    g.endCurrent ^= 1;
    std::vector<Owner>& list = g.endOfFrame[cur];
    for (size_t i = 0; i < list.size(); ++i) {
        Owner s = std::move(list[i]);
        if (s && !s->stopped && !s->done) RoutineState::Resume(std::move(s));
    }
    list.clear();
}

int RoutineScheduler::ActiveCount() noexcept { return G().active; }

void RoutineScheduler::Reset() {
    Scheduler& g = G();
    for (auto* lists : {g.frame, g.endOfFrame})
        for (int i = 0; i < 2; ++i) {
            std::vector<Owner> list = std::move(lists[i]);
            lists[i].clear();
            for (auto& s : list)
                if (s) RoutineState::StopState(s.get());
        }
    g.frame[0].clear();
    g.frame[1].clear();
    g.active = 0;
}

}  // namespace Engine
