#pragma once
// PCSDKLoom: the main-thread dispatcher of the PC SDK core. Native callbacks arrive on the library's threads and
// are queued here; the dispatcher runs them on the main thread once per frame.
//
//   DelayedQueueItem   an action and the scaled game time at which it becomes due
//   PCSDKLoom          the dispatcher component ("PCSDKLoom", kept across scene loads); the queues and the
//                      RunAsync pool are process-wide statics
//
// Queueing only appends under the queue's own lock, from any thread, and touches no scene object. Per frame the
// current dispatcher takes the immediate batch, then the due delayed items, each under its own lock (never
// both), and runs them outside the locks: items queued while running wait for the next frame, each thread's
// order is kept, and an action that raises is logged while the rest of the batch still runs. Items queued while
// no dispatcher exists or while it is disabled wait until one runs again.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace PCSDKEngineCore {

struct DelayedQueueItem {
    // Due when this is at most the scaled game time. Queued off the main thread, it holds the delay until the
    // first frame that sees it, so a delay is never cut short by a stale clock.
    double time = 0;
    std::function<void()> action;
    bool relative = false;
};

class PCSDKLoom : public Engine::Component {
public:
    using Action = std::function<void()>;
    // RunAsync's handle: always empty.
    using ThreadHandle = std::shared_ptr<std::thread>;

    static constexpr int maxThreads = 8;
    // Work items of RunAsync running now; changed only by atomic increment and decrement.
    static inline std::atomic<int> numThreads{0};

    // The dispatcher, made on first use on the main thread while the engine plays; off the main thread the
    // existing one or none.
    static Engine::Ref<PCSDKLoom> Current();
    static void Initialize();

    static void QueueOnMainThread(Action action);
    // time 0 queues as immediate; a NaN or infinite time raises ArgumentOutOfRangeException.
    static void QueueOnMainThread(Action action, float time);

    // Runs the action on the pool (maxThreads workers, made on first use), waiting in 1 ms steps while
    // numThreads is at maxThreads. The limit is approximate when several threads call at once.
    static ThreadHandle RunAsync(Action action);
    // Runs the action, swallowing an error with one warning; always decrements numThreads.
    static void RunAction(const Action& action);
    static void StartUp() {}

    // Queued items not yet taken by a frame; for tests.
    static std::size_t PendingActions();
    static std::size_t PendingDelayed();
    // Stops the pool, drops the queues and the dispatcher's statics (a new process); for tests.
    static void Reset();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void RunQueues();

    int _count = 0;  // declared by the original design, not used
    std::vector<Action> _currentActions;
    std::vector<DelayedQueueItem> _currentDelayed;
};

}  // namespace PCSDKEngineCore
