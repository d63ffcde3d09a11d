#pragma once
// Routines: frame-stepped C++20 coroutines started on a component.
//
//   Routine                the return type of a routine:  Routine Blink() { co_await NextFrame(); ... }
//   RoutineHandle          what Component::StartCoroutine returns: stop it, ask whether it is done, await it
//   awaitables             NextFrame, WaitForEndOfFrame, WaitForSeconds (scaled), WaitForSecondsRealtime,
//                          WaitUntil(pred), WaitWhile(pred), an AsyncOperation (shared_ptr), a RoutineHandle,
//                          and another Routine (co_await Inner(): runs inside this one; its exception
//                          reaches the awaiting routine)
//   RoutineScheduler       the player's side: the waits are resumed in the frame phases
//
// The first step runs inside StartCoroutine. Waits for the next frame, for time, for a condition or for an
// operation are checked once per frame after Update; end-of-frame waits run after the cameras. A wait
// registered during a phase is checked no earlier than the next frame's phase. Time waits compare against
// the microsecond clocks of Time, so WaitForSeconds(1) after ten steps of 0.1 s resumes on the tenth.
// A routine stops when it returns, when it raises (logged with its host as context), when stopped, and when
// its host is destroyed or its scene object deactivated. Disabling the host component does not stop it.
// Lambdas used as routines must not rely on captures by reference that die before the routine ends.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

class Component;
class AsyncOperation;
class RoutineState;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        std::exception_ptr exception;
        std::coroutine_handle<> continuation;  // the routine awaiting this one inline

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    Routine() noexcept = default;
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_Handle) m_Handle.destroy();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_Handle) m_Handle.destroy();
    }

    bool IsValid() const noexcept { return static_cast<bool>(m_Handle); }
    Handle Release() noexcept { return std::exchange(m_Handle, {}); }

    // Runs the routine as part of the awaiting one.
    struct InlineAwaiter;
    InlineAwaiter operator co_await() && noexcept;

private:
    explicit Routine(Handle h) noexcept : m_Handle(h) {}
    Handle m_Handle;
};

struct Routine::InlineAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.m_Handle || child.m_Handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume() const {
        if (child.m_Handle && child.m_Handle.promise().exception)
            std::rethrow_exception(child.m_Handle.promise().exception);
    }
};

inline Routine::InlineAwaiter Routine::operator co_await() && noexcept { return InlineAwaiter{std::move(*this)}; }

// A started routine. Empty when the start was refused.
class RoutineHandle {
public:
    RoutineHandle() noexcept = default;
    explicit operator bool() const noexcept { return static_cast<bool>(m_State); }
    // Returned, raised or stopped (true for an empty handle).
    bool IsDone() const noexcept;
    bool IsRunning() const noexcept { return m_State && !IsDone(); }
    // The component it runs on; null once it is over.
    Component* Host() const noexcept;
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) noexcept { return a.m_State == b.m_State; }

    // Resumes the awaiting routine when this one is over.
    struct Awaiter {
        std::shared_ptr<RoutineState> target;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> h);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const noexcept { return Awaiter{m_State}; }

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) noexcept : m_State(std::move(s)) {}
    std::shared_ptr<RoutineState> m_State;
};

namespace RoutineDetail {
// The step being run. A next-frame wait only leaves its handle here, inline; the scheduler files it when the
// step returns. The other waits file themselves and mark the step as filed.
enum class StepWait : uint8_t { None, NextFrame, Filed };
struct Step {
    RoutineState* running = nullptr;
    std::coroutine_handle<> handle;
    StepWait wait = StepWait::None;
};
extern Step g_Step;
void AwaitedOutsideRoutine();
}  // namespace RoutineDetail

// ---- awaitables ----

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept {
        RoutineDetail::Step& step = RoutineDetail::g_Step;
        if (step.running == nullptr || step.wait != RoutineDetail::StepWait::None) [[unlikely]] {
            RoutineDetail::AwaitedOutsideRoutine();
            return;
        }
        step.handle = h;
        step.wait = RoutineDetail::StepWait::NextFrame;
    }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Scaled seconds: paused while the time scale is 0.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) noexcept : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) noexcept : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

namespace RoutineDetail {
void WaitCondition(std::coroutine_handle<> h, bool (*test)(void*), void* context);
}

// Goes on at once when the predicate already holds; otherwise checks it once per frame.
template <class F>
struct WaitUntil {
    explicit WaitUntil(F f) : predicate(std::move(f)) {}
    F predicate;
    bool await_ready() { return static_cast<bool>(predicate()); }
    void await_suspend(std::coroutine_handle<> h) {
        RoutineDetail::WaitCondition(h, [](void* self) { return static_cast<bool>(static_cast<WaitUntil*>(self)->predicate()); },
                                     this);
    }
    void await_resume() const noexcept {}
};

template <class F>
struct WaitWhile {
    explicit WaitWhile(F f) : predicate(std::move(f)) {}
    F predicate;
    bool await_ready() { return !static_cast<bool>(predicate()); }
    void await_suspend(std::coroutine_handle<> h) {
        RoutineDetail::WaitCondition(h, [](void* self) { return !static_cast<bool>(static_cast<WaitWhile*>(self)->predicate()); },
                                     this);
    }
    void await_resume() const noexcept {}
};

// Resumes in the frame phase after the operation is done (at once when it already is).
struct WaitForOperation {
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
WaitForOperation operator co_await(const std::shared_ptr<Op>& op) noexcept {
    return WaitForOperation{op};
}

// The player's side of routines. Main thread only.
class RoutineScheduler {
public:
    // Runs the first step at once; empty when the host cannot run routines (logged). A prepared state (below)
    // is used when given.
    static RoutineHandle Start(Component* host, Routine routine, std::shared_ptr<RoutineState> prepared = nullptr);
    // A new routine's state with room for the callable that makes the routine, so that a step finds the
    // callable's captures beside the state: construct it at the returned address, then Arm with its destructor,
    // which runs when the routine's frames go (or with the state, when it never starts).
    static void* Prepare(std::shared_ptr<RoutineState>& state, std::size_t size, std::size_t align);
    static void Arm(const std::shared_ptr<RoutineState>& state, void (*destroy)(void*) noexcept) noexcept;
    static void Stop(const RoutineHandle& handle);
    static void StopAll(Component* host);
    // Keeps an object (the callable that made the routine) alive until the routine is over.
    static void KeepAlive(const RoutineHandle& handle, std::shared_ptr<void> keep);

    // The frame phases.
    static void RunFrameWaits();
    static void RunEndOfFrame();

    // Routines started and not yet over.
    static int ActiveCount() noexcept;
    // Stops everything (tests that restart in-process).
    static void Reset();
};

}  // namespace Engine
