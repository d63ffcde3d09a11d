#include "resource/framework/download/DownloadManager.h"

#include <limits>

#include "resource/framework/core/GameHooks.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Download {

TRAVOK_RES_FRAMEWORK_MODULE(DownloadManager, "Travok.Managers.ResourceManagerV2.Framework.Download.DownloadManager");

namespace {

int32_t Clamp32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

DownloadManager::DownloadManager() : m_DownloadCounter(1.0f, 10.0f) {}

DownloadManager::~DownloadManager() = default;

ResFrameworkObject DownloadManager::Sender() {
    // Not owning: the events are raised while the manager is alive.
    return ResFrameworkObject(std::shared_ptr<DownloadManager>(std::shared_ptr<void>(), this));
}

void DownloadManager::Update(float elapseSeconds, float realElapseSeconds) {
    m_TaskPool.Update(elapseSeconds, realElapseSeconds);
    m_DownloadCounter.Update(elapseSeconds, realElapseSeconds);

    const int32_t busy = m_TaskPool.WorkingAgentCount() + m_TaskPool.WaitingTaskCount();
    if (isDownloading && busy == 0) {
        isDownloading = false;
        timer = 0;
        countdownTimer = 2.0f;
        if (GameHooks::DispatchDownloadFinish) GameHooks::DispatchDownloadFinish();
    }
    if (!isDownloading && busy >= 1) {
        countdownTimer = -1;
        if (timer < 1.0f) {
            timer += realElapseSeconds;
            // Reaching the second counts: a sum that lands on exactly 1.0 would otherwise stop growing
            // and never announce the phase.
            if (timer >= 1.0f) {
                isDownloading = true;
                if (GameHooks::DispatchDownloadStart) {
                    std::string descriptions;
                    for (const TaskInfo& info : m_TaskPool.GetAllTaskInfos()) {
                        descriptions += info.Description;
                        descriptions += '|';
                    }
                    GameHooks::DispatchDownloadStart(descriptions);
                }
            }
        }
    }
    if (!isDownloading && busy == 0 && countdownTimer > 0) {
        countdownTimer -= realElapseSeconds;
        if (countdownTimer < 0 && GameHooks::DispatchDownloadFinish) GameHooks::DispatchDownloadFinish();
    }
}

void DownloadManager::Shutdown() {
    m_TaskPool.Shutdown();
    m_DownloadCounter.Shutdown();
}

void DownloadManager::AddDownloadAgentHelper(std::shared_ptr<IDownloadAgentHelper> downloadAgentHelper) {
    auto agent = std::make_shared<DownloadAgent>(std::move(downloadAgentHelper));
    agent->DownloadAgentStart.Add(Engine::MakeDelegate(this, &DownloadManager::OnDownloadAgentStart));
    agent->DownloadAgentUpdate.Add(Engine::MakeDelegate(this, &DownloadManager::OnDownloadAgentUpdate));
    agent->DownloadAgentSuccess.Add(Engine::MakeDelegate(this, &DownloadManager::OnDownloadAgentSuccess));
    agent->DownloadAgentFailure.Add(Engine::MakeDelegate(this, &DownloadManager::OnDownloadAgentFailure));
    m_TaskPool.AddAgent(std::move(agent));
}

int32_t DownloadManager::AddDownload(const std::string& downloadPath, const std::string& downloadUri) {
    return AddDownload(downloadPath, downloadUri, TaskBase::DefaultPriority, ResFrameworkUserData());
}

int32_t DownloadManager::AddDownload(const std::string& downloadPath, const std::string& downloadUri,
                                     int32_t priority) {
    return AddDownload(downloadPath, downloadUri, priority, ResFrameworkUserData());
}

int32_t DownloadManager::AddDownload(const std::string& downloadPath, const std::string& downloadUri,
                                     const ResFrameworkUserData& userData) {
    return AddDownload(downloadPath, downloadUri, TaskBase::DefaultPriority, userData);
}

int32_t DownloadManager::AddDownload(const std::string& downloadPath, const std::string& downloadUri,
                                     int32_t priority, const ResFrameworkUserData& userData) {
    if (downloadPath.empty()) throw ResFrameworkException("Download path is invalid.");
    if (downloadUri.empty()) throw ResFrameworkException("Download uri is invalid.");
    if (TotalAgentCount() <= 0) throw ResFrameworkException("You must add download agent first.");
    auto task = DownloadTask::Create(downloadPath, downloadUri, priority, m_FlushSize, m_Timeout, userData);
    const int32_t serialId = task->SerialId();
    m_TaskPool.AddTask(std::move(task));
    return serialId;
}

void DownloadManager::OnDownloadAgentStart(DownloadAgent& sender) {
    if (m_DownloadStartEventHandler.IsEmpty()) return;
    const auto& task = sender.Task();
    auto e = DownloadStartEventArgs::Create(task->SerialId(), task->DownloadPath(), task->DownloadUri(),
                                            Clamp32(sender.CurrentLength()), task->UserData());
    struct Release {
        std::shared_ptr<DownloadStartEventArgs>& e;
        ~Release() { ReferencePool::Release(std::move(e)); }
    } release{e};
    m_DownloadStartEventHandler.Invoke(Sender(), *e);
}

void DownloadManager::OnDownloadAgentUpdate(DownloadAgent& sender, int32_t deltaLength) {
    m_DownloadCounter.RecordDownloadedLength(deltaLength);
    if (m_DownloadUpdateEventHandler.IsEmpty()) return;
    const auto& task = sender.Task();
    auto e = DownloadUpdateEventArgs::Create(task->SerialId(), task->DownloadPath(), task->DownloadUri(),
                                             Clamp32(sender.CurrentLength()), task->UserData());
    struct Release {
        std::shared_ptr<DownloadUpdateEventArgs>& e;
        ~Release() { ReferencePool::Release(std::move(e)); }
    } release{e};
    m_DownloadUpdateEventHandler.Invoke(Sender(), *e);
}

void DownloadManager::OnDownloadAgentSuccess(DownloadAgent& sender, int64_t length) {
    (void)length;
    if (m_DownloadSuccessEventHandler.IsEmpty()) return;
    const auto& task = sender.Task();
    auto e = DownloadSuccessEventArgs::Create(task->SerialId(), task->DownloadPath(), task->DownloadUri(),
                                              Clamp32(sender.CurrentLength()), task->UserData());
    struct Release {
        std::shared_ptr<DownloadSuccessEventArgs>& e;
        ~Release() { ReferencePool::Release(std::move(e)); }
    } release{e};
    m_DownloadSuccessEventHandler.Invoke(Sender(), *e);
}

void DownloadManager::OnDownloadAgentFailure(DownloadAgent& sender, const std::string& errorMessage) {
    if (m_DownloadFailureEventHandler.IsEmpty()) return;
    const auto& task = sender.Task();
    auto e = DownloadFailureEventArgs::Create(task->SerialId(), task->DownloadPath(), task->DownloadUri(),
                                              errorMessage, task->UserData());
    struct Release {
        std::shared_ptr<DownloadFailureEventArgs>& e;
        ~Release() { ReferencePool::Release(std::move(e)); }
    } release{e};
    m_DownloadFailureEventHandler.Invoke(Sender(), *e);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Download
