/*
 * Builds download tasks from pooled objects and resets them for reuse, giving each new task the
 * next number of one process-wide counter.
 */
#include "resource/framework/download/DownloadTask.h"

#include <atomic>

namespace Travok::Managers::ResourceManagerV2::Framework::Download {

namespace {
std::atomic<uint32_t> s_Serial{0};
}

// With the counter at 0 the first task gets 1; after 2147483647 the ids go on at -2147483648.
// Relaxed order is enough because only the number itself must be unique, and no other data is
// published through it.
int32_t DownloadTask::NextSerial() {
    // Wraps like the 32-bit counter it stands for, without signed overflow.
    return static_cast<int32_t>(s_Serial.fetch_add(1, std::memory_order_relaxed) + 1u);
}

std::shared_ptr<DownloadTask> DownloadTask::Create(std::string downloadPath, std::string downloadUri, int32_t priority,
                                                   int32_t flushSize, float timeout, ResFrameworkUserData userData) {
    // Every field is set below, so nothing depends on what the pooled object held before.
    auto task = ReferencePool::Acquire<DownloadTask>();
    task->Initialize(NextSerial(), priority);
    task->m_Status = DownloadTaskStatus::Todo;
    task->m_DownloadPath = std::move(downloadPath);
    task->m_DownloadUri = std::move(downloadUri);
    task->m_FlushSize = flushSize;
    task->m_Timeout = timeout;
    task->m_UserData = std::move(userData);
    return task;
}

void DownloadTask::Clear() {
    TaskBase::Clear();
    m_Status = DownloadTaskStatus::Todo;
    m_DownloadPath.clear();
    m_DownloadUri.clear();
    m_FlushSize = 0;
    m_Timeout = 0;
    m_UserData.reset();
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Download
