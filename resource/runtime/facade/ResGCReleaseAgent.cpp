/*
 * Queues requests and loaders under locks and releases them later in UnloadReal. Requests go
 * first, as one batch taken at the start, then loaders from the front of their queue. A separate
 * lock guards the shared handle through which other code finds the current agent.
 */
#include "resource/runtime/facade/ResGCReleaseAgent.h"

#include <exception>

#include "resource/runtime/facade/Res.h"
#include "resource/runtime/facade/ResLoader.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {
// Never destroyed: loaders dropped while the process exits may still ask for the agent.
std::mutex& HandleLock() {
    // Handle returns a bare reference, so its callers hold this lock for as long as they use it.
    static std::mutex* s_Lock = new std::mutex();
    return *s_Lock;
}
std::shared_ptr<ResGCReleaseAgent>& Handle() {
    static auto* s_Agent = new std::shared_ptr<ResGCReleaseAgent>();
    return *s_Agent;
}
}  // namespace

void ResGCReleaseAgent::Release(std::shared_ptr<Res> res) {
    if (!res) return;
    std::lock_guard<std::mutex> lock(m_waitReleaseResLock);
    m_waitReleaseRes.push_back(std::move(res));
}

void ResGCReleaseAgent::RecycleLoader(std::shared_ptr<ResLoader> loader) {
    if (!loader) return;
    std::lock_guard<std::mutex> lock(m_waitRecycleResloaderLock);
    m_waitRecycleResloader.push_back(std::move(loader));
}

void ResGCReleaseAgent::UnloadReal() {
    std::deque<std::shared_ptr<Res>> batch;
    {
        std::lock_guard<std::mutex> lock(m_waitReleaseResLock);
        // Requests queued while this batch is being unloaded wait for the next call.
        batch.swap(m_waitReleaseRes);
    }
    while (!batch.empty()) {
        std::shared_ptr<Res> res = std::move(batch.front());
        batch.pop_front();
        try {
            res->Unload(false);
        } catch (...) {
            // What was not done yet stays first in line for the next frame.
            std::lock_guard<std::mutex> lock(m_waitReleaseResLock);
            // With A, B, C in the batch, if B throws while D is newly queued, the queue becomes C,
            // D. B is not retried, and no loader is recycled in this call.
            m_waitReleaseRes.insert(m_waitReleaseRes.begin(), std::make_move_iterator(batch.begin()),
                                    std::make_move_iterator(batch.end()));
            throw;
        }
    }

    for (;;) {
        std::shared_ptr<ResLoader> loader;
        {
            std::lock_guard<std::mutex> lock(m_waitRecycleResloaderLock);
            // Only the front is tested: if it has 2 loads in flight, an idle loader behind it
            // waits too. The lock is held here, so loadingCount must not reach back into this
            // queue.
            if (m_waitRecycleResloader.empty() || m_waitRecycleResloader.front()->loadingCount() > 0) break;
            loader = std::move(m_waitRecycleResloader.front());
            m_waitRecycleResloader.pop_front();
        }
        loader->Recycle2Cache();
    }
}

int ResGCReleaseAgent::PendingReleaseCount() const {
    std::lock_guard<std::mutex> lock(m_waitReleaseResLock);
    return static_cast<int>(m_waitReleaseRes.size());
}

int ResGCReleaseAgent::PendingRecycleCount() const {
    std::lock_guard<std::mutex> lock(m_waitRecycleResloaderLock);
    return static_cast<int>(m_waitRecycleResloader.size());
}

std::shared_ptr<ResGCReleaseAgent> ResGCReleaseAgent::Current() {
    std::lock_guard<std::mutex> lock(HandleLock());
    // Returns a copy made under the lock, so the caller's agent outlives a concurrent clear; it
    // can be null.
    return Handle();
}

void ResGCReleaseAgent::SetCurrent(std::shared_ptr<ResGCReleaseAgent> agent) {
    std::shared_ptr<ResGCReleaseAgent> old;
    {
        std::lock_guard<std::mutex> lock(HandleLock());
        old = std::move(Handle());
        Handle() = std::move(agent);
    }
    // The old agent (and the requests still queued in it) go outside the lock.
}

void ResGCReleaseAgent::ClearCurrent(const ResGCReleaseAgent* agent) {
    std::shared_ptr<ResGCReleaseAgent> old;
    {
        std::lock_guard<std::mutex> lock(HandleLock());
        // If B has replaced A, clearing A leaves B in place.
        if (Handle().get() != agent) return;
        old = std::move(Handle());
        Handle().reset();
    }
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
