/*
 * Runs actions handed over from any thread on the main thread, and other actions on a small pool
 * of worker threads. QueueOnMainThread appends to static queues, and once per frame the Update of
 * the current component drains them through RunQueues. Which component is current is tracked by
 * s_Current and s_Initialized, which Initialize and the component's own Awake, OnEnable, OnDisable
 * and OnDestroy keep in step. The mutexes are not recursive and no function here holds two at
 * once; actions run with none of them held, so they may queue more work or call Current.
 */
#include "platform/sdk/pc/PCSDKLoom.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "engine/base/Exceptions.h"
#include "engine/base/MainThread.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "platform/sdk/bridge/SdkLog.h"

ENGINE_REGISTER_TYPE(PCSDKEngineCore::PCSDKLoom, "PCSDKEngineCore.PCSDKLoom", "Assembly-CSharp")
    .Base<Engine::Component>();

namespace PCSDKEngineCore {

namespace {

std::mutex s_ActionsLock;
std::vector<PCSDKLoom::Action> s_Actions;
std::mutex s_DelayedLock;
std::vector<DelayedQueueItem> s_Delayed;

std::mutex s_CurrentLock;
Engine::Ref<PCSDKLoom> s_Current;
// Kept apart from s_Current because a disabled dispatcher leaves s_Current empty while this stays
// true; that stops Initialize from making a second one beside it.
bool s_Initialized = false;

// The RunAsync workers: made on first use, stopped and joined by the reset and at exit.
class Pool {
public:
    void Post(PCSDKLoom::Action job) {
        std::lock_guard<std::mutex> l(m_Lock);
        // The list is empty on first use and again after Stop. m_Stop must be cleared before new
        // workers start, or they would quit as soon as the queue ran dry.
        if (m_Workers.empty()) {
            m_Stop = false;
            for (int i = 0; i < PCSDKLoom::maxThreads; ++i)
                m_Workers.emplace_back([this] { Run(); });
        }
        m_Jobs.push_back(std::move(job));
        m_Wake.notify_one();
    }
    void Stop() {
        std::vector<std::thread> workers;
        {
            // The workers are swapped out under the lock but joined without it, because each needs
            // m_Lock to finish; joining while holding it would deadlock.
            std::lock_guard<std::mutex> l(m_Lock);
            m_Stop = true;
            workers.swap(m_Workers);
        }
        m_Wake.notify_all();
        for (auto& w : workers)
            w.join();
        std::lock_guard<std::mutex> l(m_Lock);
        m_Jobs.clear();
    }
    ~Pool() { Stop(); }

private:
    void Run() {
        std::unique_lock<std::mutex> l(m_Lock);
        for (;;) {
            m_Wake.wait(l, [this] { return m_Stop || !m_Jobs.empty(); });
            // Only an empty queue ends a worker, so jobs already posted when Stop is called still
            // run before the join returns.
            if (m_Jobs.empty()) return;  // stopping with nothing left
            PCSDKLoom::Action job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            l.unlock();
            // The lock is released so that other workers can take jobs meanwhile. RunAsync posts
            // its actions wrapped in RunAction, which catches what they throw; an exception
            // leaving a thread would end the process.
            job();
            l.lock();
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<PCSDKLoom::Action> m_Jobs;
    std::vector<std::thread> m_Workers;
    bool m_Stop = false;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

void RunLogged(const PCSDKLoom::Action& action) {
    try {
        // An empty std::function is skipped, as calling it would throw.
        if (action) action();
    } catch (const std::exception& e) {
        VelkitV4::SdkLog::Error(std::string("PCSDKLoom: a queued action failed: ") + e.what());
    } catch (...) {
        VelkitV4::SdkLog::Error("PCSDKLoom: a queued action failed.");
    }
}

}  // namespace

ENGINE_PROCESS_RESET_HOOK(&PCSDKLoom::Reset);

Engine::Ref<PCSDKLoom> PCSDKLoom::Current() {
    // Must come before the lock, which Initialize takes itself.
    Initialize();
    std::lock_guard<std::mutex> l(s_CurrentLock);
    return s_Current;
}

void PCSDKLoom::Initialize() {
    if (!Engine::MainThread::IsMainThread() || !Engine::Application::IsPlaying()) return;
    {
        std::lock_guard<std::mutex> l(s_CurrentLock);
        if (s_Initialized) return;
        s_Initialized = true;
    }
    // Created with the lock released, because AddComponent runs Awake at once and Awake takes it.
    // The flag is already set, so a nested Current can't start a second creation.
    auto object = Engine::SceneObject::Create("PCSDKLoom");
    Engine::Object::DontDestroyOnLoad(object);
    auto loom = object->AddComponent<PCSDKLoom>();  // wakes at once and stores itself
    std::lock_guard<std::mutex> l(s_CurrentLock);
    s_Current = loom;
}

void PCSDKLoom::QueueOnMainThread(Action action) {
    std::lock_guard<std::mutex> l(s_ActionsLock);
    s_Actions.push_back(std::move(action));
}

void PCSDKLoom::QueueOnMainThread(Action action, float time) {
    // NaN or positive infinity would never satisfy time <= now, so such an item would stay queued
    // for good. A negative delay is accepted and is due in the first frame that sees it.
    if (!std::isfinite(time))
        throw Engine::ArgumentOutOfRangeException("time", "The delay must be a finite number of seconds.");
    if (time == 0.0f) {
        QueueOnMainThread(std::move(action));
        return;
    }
    DelayedQueueItem item;
    item.action = std::move(action);
    // The engine clock belongs to the main thread; elsewhere the delay counts from the next frame.
    if (Engine::MainThread::IsMainThread()) {
        item.time = Engine::Time::ScaledTimeAsDouble() + static_cast<double>(time);
    } else {
        item.time = time;
        item.relative = true;
    }
    std::lock_guard<std::mutex> l(s_DelayedLock);
    s_Delayed.push_back(std::move(item));
}

PCSDKLoom::ThreadHandle PCSDKLoom::RunAsync(Action action) {
    Initialize();
    while (numThreads.load() >= maxThreads)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Counted before the job is posted, so a fast worker can't decrement first. Jobs still waiting
    // in the pool therefore count too.
    numThreads.fetch_add(1);
    ThePool().Post([action = std::move(action)] { RunAction(action); });
    return {};
}

void PCSDKLoom::RunAction(const Action& action) {
    try {
        if (action) action();
    } catch (const std::exception& e) {
        VelkitV4::SdkLog::Warning(std::string("PCSDKLoom: an asynchronous action failed: ") + e.what());
    } catch (...) {
        VelkitV4::SdkLog::Warning("PCSDKLoom: an asynchronous action failed.");
    }
    // Reached after success and after either catch; a missed decrement would use up one of the
    // eight places for good.
    numThreads.fetch_sub(1);
}

std::size_t PCSDKLoom::PendingActions() {
    std::lock_guard<std::mutex> l(s_ActionsLock);
    return s_Actions.size();
}

std::size_t PCSDKLoom::PendingDelayed() {
    std::lock_guard<std::mutex> l(s_DelayedLock);
    return s_Delayed.size();
}

void PCSDKLoom::Reset() {
    // The pool goes first: its remaining jobs still run during Stop and may queue actions or
    // change numThreads, and the steps below then wipe that as well.
    ThePool().Stop();
    numThreads.store(0);
    {
        std::lock_guard<std::mutex> l(s_ActionsLock);
        s_Actions.clear();
    }
    {
        std::lock_guard<std::mutex> l(s_DelayedLock);
        s_Delayed.clear();
    }
    std::lock_guard<std::mutex> l(s_CurrentLock);
    s_Current = {};
    s_Initialized = false;
}

void PCSDKLoom::Awake() {
    std::lock_guard<std::mutex> l(s_CurrentLock);
    s_Current = Engine::Ref<PCSDKLoom>(this);
    s_Initialized = true;
}

void PCSDKLoom::OnEnable() {
    // A dispatcher enabled again takes over when none is current, so waiting items run again.
    std::lock_guard<std::mutex> l(s_CurrentLock);
    if (!s_Current) s_Current = Engine::Ref<PCSDKLoom>(this);
}

void PCSDKLoom::OnDisable() {
    std::lock_guard<std::mutex> l(s_CurrentLock);
    if (s_Current.Get() == this) s_Current = {};
}

void PCSDKLoom::OnDestroy() {
    // A destroyed dispatcher may be made again by the next Current.
    std::lock_guard<std::mutex> l(s_CurrentLock);
    // A dispatcher disabled before its destruction has already emptied s_Current, hence the second
    // test; without it s_Initialized would stay true and Current would return none from then on.
    // Destroying a dispatcher that isn't current, while another is, changes nothing.
    if (s_Current.Get() == this || !s_Current) {
        s_Current = {};
        s_Initialized = false;
    }
}

void PCSDKLoom::Update() {
    {
        std::lock_guard<std::mutex> l(s_CurrentLock);
        if (s_Current.Get() != this) return;
    }
    RunQueues();
}

void PCSDKLoom::RunQueues() {
    {
        std::lock_guard<std::mutex> l(s_ActionsLock);
        // Must be empty before the swap, since its content becomes the new s_Actions and would run
        // again next frame.
        _currentActions.clear();
        _currentActions.swap(s_Actions);
    }
    for (const Action& a : _currentActions)
        RunLogged(a);
    _currentActions.clear();

    const double now = Engine::Time::ScaledTimeAsDouble();
    {
        std::lock_guard<std::mutex> l(s_DelayedLock);
        _currentDelayed.clear();
        // Compacts in place and keeps the queue order: with now = 4 and times 5, 3, 9, the 3 is
        // taken, the 9 moves to the second slot and the erase cuts the third. Due items run in the
        // order queued, not by due time.
        auto keep = s_Delayed.begin();
        for (auto it = s_Delayed.begin(); it != s_Delayed.end(); ++it) {
            if (it->relative) {
                // Turns a delay into a due time once: 1.5 first seen at 10 becomes 11.5.
                it->time += now;
                it->relative = false;
            }
            if (it->time <= now) {
                _currentDelayed.push_back(std::move(*it));
            } else {
                // The check avoids moving an item onto itself, which could lose its action.
                if (keep != it) *keep = std::move(*it);
                ++keep;
            }
        }
        s_Delayed.erase(keep, s_Delayed.end());
    }
    for (const DelayedQueueItem& item : _currentDelayed)
        RunLogged(item.action);
    _currentDelayed.clear();
}

}  // namespace PCSDKEngineCore
