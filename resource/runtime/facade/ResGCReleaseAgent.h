#pragma once
// ResGCReleaseAgent: main-thread release of requests and loaders handed over from elsewhere.
//
//   Release(res)           any thread: the request is unloaded in the next UnloadReal
//   RecycleLoader(loader)  any thread: the loader returns to its pool once it has no load in flight (and every
//                          loader queued before it has gone)
//   UnloadReal()           main thread, once per frame (the resource component calls it)
//
// Each queue has its own lock, held only to move entries in or out: the releasing itself runs outside the
// locks, so a release that reaches Release again (a destructor of a loader it drops) cannot deadlock.
// Dropped loaders find the agent through Current(), a thread-safe handle the resource component sets when it
// makes its agent and that shutdown clears.
#include <deque>
#include <memory>
#include <mutex>

namespace Travok::Managers::ResourceManagerV2::Runtime {

class Res;
class ResLoader;

class ResGCReleaseAgent {
public:
    void Release(std::shared_ptr<Res> res);
    void RecycleLoader(std::shared_ptr<ResLoader> loader);
    void UnloadReal();

    int PendingReleaseCount() const;
    int PendingRecycleCount() const;

    // The agent of the running resource component; none before it first ran and after shutdown.
    static std::shared_ptr<ResGCReleaseAgent> Current();
    static void SetCurrent(std::shared_ptr<ResGCReleaseAgent> agent);
    // Clears the handle only when it still names this agent.
    static void ClearCurrent(const ResGCReleaseAgent* agent);

private:
    mutable std::mutex m_waitReleaseResLock;
    std::deque<std::shared_ptr<Res>> m_waitReleaseRes;
    mutable std::mutex m_waitRecycleResloaderLock;
    std::deque<std::shared_ptr<ResLoader>> m_waitRecycleResloader;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
