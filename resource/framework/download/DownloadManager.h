/*
 * Exposes a download service that is driven from two sides: the module base supplies the Update
 * and Shutdown calls, while game code uses the IDownloadManager interface. Most queries and the
 * remove and pause calls go straight to the task pool, which owns the queue and the agents, so
 * this class keeps no second copy of those counts. The agents report back through the private
 * OnDownloadAgent handlers, and game code listens on the four public events.
 */
#pragma once
// DownloadManager (module priority 80): download tasks queued in a task pool and run on one agent per
// helper; measures the speed and tells game code when downloading has gone on for a while and when it
// stopped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resource/framework/download/DownloadAgent.h"
#include "resource/framework/download/DownloadCounter.h"
#include "resource/framework/download/DownloadTask.h"
#include "resource/framework/download/IDownloadManager.h"
#include "resource/framework/core/ResFrameworkModule.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Download {

class DownloadManager final : public ResFrameworkModule, public IDownloadManager {
public:
    // 1024 * 1024 = 1048576, the starting value of m_FlushSize.
    static constexpr int32_t OneMegaBytes = 1024 * 1024;

    DownloadManager();
    ~DownloadManager() override;

    int32_t Priority() const override { return 80; }
    void Update(float elapseSeconds, float realElapseSeconds) override;
    void Shutdown() override;

    // The pause state lives in the pool alone, so a change made here is what Paused reports next.
    bool Paused() const override { return m_TaskPool.Paused(); }
    void SetPaused(bool value) override { m_TaskPool.SetPaused(value); }
    int32_t TotalAgentCount() const override { return m_TaskPool.TotalAgentCount(); }
    int32_t FreeAgentCount() const override { return m_TaskPool.FreeAgentCount(); }
    int32_t WorkingAgentCount() const override { return m_TaskPool.WorkingAgentCount(); }
    int32_t WaitingTaskCount() const override { return m_TaskPool.WaitingTaskCount(); }
    int32_t FlushSize() const override { return m_FlushSize; }
    // Only stores the value. A DownloadTask carries its own copy of the flush size and the timeout
    // from its creation, so tasks already queued keep the settings they were made with. No range
    // check is made on either setter.
    void SetFlushSize(int32_t value) override { m_FlushSize = value; }
    float Timeout() const override { return m_Timeout; }
    void SetTimeout(float value) override { m_Timeout = value; }
    float CurrentSpeed() const override { return m_DownloadCounter.CurrentSpeed(); }

    // Each event is handed out by reference to the member, so subscribing changes this manager's
    // own list, and the reference is good only as long as the manager lives.
    DownloadStartEvent& DownloadStart() override { return m_DownloadStartEventHandler; }
    DownloadUpdateEvent& DownloadUpdate() override { return m_DownloadUpdateEventHandler; }
    DownloadSuccessEvent& DownloadSuccess() override { return m_DownloadSuccessEventHandler; }
    DownloadFailureEvent& DownloadFailure() override { return m_DownloadFailureEventHandler; }

    void AddDownloadAgentHelper(std::shared_ptr<IDownloadAgentHelper> downloadAgentHelper) override;
    int32_t AddDownload(const std::string& downloadPath, const std::string& downloadUri) override;
    int32_t AddDownload(const std::string& downloadPath, const std::string& downloadUri, int32_t priority) override;
    int32_t AddDownload(const std::string& downloadPath, const std::string& downloadUri,
                        const ResFrameworkUserData& userData) override;
    int32_t AddDownload(const std::string& downloadPath, const std::string& downloadUri, int32_t priority,
                        const ResFrameworkUserData& userData) override;
    // The id is the task's serial number, not a position in the queue, so it stays usable while
    // other tasks come and go.
    bool RemoveDownload(int32_t serialId) override { return m_TaskPool.RemoveTask(serialId); }
    void RemoveAllDownloads() override { m_TaskPool.RemoveAllTasks(); }
    std::vector<TaskInfo> GetAllDownloadInfos() const override { return m_TaskPool.GetAllTaskInfos(); }

    // Not part of IDownloadManager: callers need the concrete class to ask. The flag is a plain
    // bool without any synchronization of its own.
    bool IsDownloading() const { return isDownloading; }

private:
    ResFrameworkObject Sender();
    void OnDownloadAgentStart(DownloadAgent& sender);
    void OnDownloadAgentUpdate(DownloadAgent& sender, int32_t deltaLength);
    void OnDownloadAgentSuccess(DownloadAgent& sender, int64_t length);
    void OnDownloadAgentFailure(DownloadAgent& sender, const std::string& errorMessage);

    TaskPool<DownloadTask> m_TaskPool;
    DownloadCounter m_DownloadCounter;
    int32_t m_FlushSize = OneMegaBytes;
    float m_Timeout = 30.0f;
    DownloadStartEvent m_DownloadStartEventHandler;
    DownloadUpdateEvent m_DownloadUpdateEventHandler;
    DownloadSuccessEvent m_DownloadSuccessEventHandler;
    DownloadFailureEvent m_DownloadFailureEventHandler;
    bool isDownloading = false;
    float timer = 0;
    float countdownTimer = -1;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Download
