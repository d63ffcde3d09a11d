/*
 * Builds the task that carries one request through the pool, and empties it for reuse.
 */
#include "resource/framework/webrequest/WebRequestTask.h"

#include <atomic>

namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest {

namespace {
// Atomic, so tasks created on different threads get different ids. It starts at 0 and the id is
// the old value plus one: the first is 1, and after 2147483647 comes -2147483648.
std::atomic<uint32_t> s_Serial{0};
}

std::shared_ptr<WebRequestTask> WebRequestTask::Create(std::string webRequestUri,
                                                       std::optional<std::vector<uint8_t>> postData, int32_t priority,
                                                       float timeout, ResFrameworkUserData userData) {
    auto task = ReferencePool::Acquire<WebRequestTask>();
    // Wraps like the 32-bit counter it stands for, without signed overflow.
    task->Initialize(static_cast<int32_t>(s_Serial.fetch_add(1, std::memory_order_relaxed) + 1u), priority);
    task->m_Status = WebRequestTaskStatus::Todo;
    task->m_WebRequestUri = std::move(webRequestUri);
    task->m_PostData = std::move(postData);
    task->m_Timeout = timeout;
    task->m_UserData = std::move(userData);
    return task;
}

void WebRequestTask::Clear() {
    // The base part is cleared as well, since Create sets it through Initialize. The serial
    // counter is not touched.
    TaskBase::Clear();
    m_Status = WebRequestTaskStatus::Todo;
    m_WebRequestUri.clear();
    m_PostData.reset();
    m_Timeout = 0;
    m_UserData.reset();
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest
