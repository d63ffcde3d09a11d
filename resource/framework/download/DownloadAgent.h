#pragma once
// DownloadAgent: runs one download task at a time on its helper, writing what arrives into the
// temporary file "<download path>.dl" and, once the whole body is in, renaming it over the download path.
// A download fails after the task's time-out passes without data.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Delegate.h"
#include "engine/io/FileStream.h"
#include "resource/framework/download/DownloadTask.h"
#include "resource/framework/download/IDownloadAgentHelper.h"
#include "resource/framework/core/TaskPool.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Download {

class DownloadAgent final : public ITaskAgent<DownloadTask> {
public:
    // A null helper raises "Download agent helper is invalid.".
    explicit DownloadAgent(std::shared_ptr<IDownloadAgentHelper> helper);
    ~DownloadAgent() override;
    DownloadAgent(const DownloadAgent&) = delete;
    DownloadAgent& operator=(const DownloadAgent&) = delete;

    // The temporary file a download is written to.
    static std::string GetTemporaryPath(const std::string& downloadPath);

    std::shared_ptr<DownloadTask> Task() const override { return m_Task; }
    float WaitTime() const { return m_WaitTime; }
    int64_t StartLength() const { return m_StartLength; }
    int64_t DownloadedLength() const { return m_DownloadedLength; }
    int64_t CurrentLength() const { return m_StartLength + m_DownloadedLength; }
    int64_t SavedLength() const { return m_SavedLength; }

    Engine::Event<DownloadAgent&> DownloadAgentStart;
    Engine::Event<DownloadAgent&, int32_t> DownloadAgentUpdate;
    Engine::Event<DownloadAgent&, int64_t> DownloadAgentSuccess;
    Engine::Event<DownloadAgent&, const std::string&> DownloadAgentFailure;

    void Initialize() override;
    void Update(float elapseSeconds, float realElapseSeconds) override;
    void Shutdown() override;
    StartTaskStatus Start(std::shared_ptr<DownloadTask> task) override;
    void Reset() override;

private:
    void Dispose();
    void CloseFile();
    bool Running() const { return m_Task && m_Task->Status() == DownloadTaskStatus::Doing; }
    void Fail(bool deleteDownloading, const std::string& errorMessage);
    // Marks the task done for the pool unless a handler already removed it.
    void FinishTask(const std::shared_ptr<DownloadTask>& task);

    void OnDownloadAgentHelperUpdateBytes(const DownloadAgentHelperUpdateBytesEventArgs& e);
    void OnDownloadAgentHelperUpdateLength(const DownloadAgentHelperUpdateLengthEventArgs& e);
    void OnDownloadAgentHelperComplete(const DownloadAgentHelperCompleteEventArgs& e);
    void OnDownloadAgentHelperError(const DownloadAgentHelperErrorEventArgs& e);

    std::shared_ptr<IDownloadAgentHelper> m_Helper;
    std::shared_ptr<DownloadTask> m_Task;
    std::unique_ptr<Engine::FileStream> m_FileStream;
    int64_t m_WaitFlushSize = 0;
    float m_WaitTime = 0;
    // Downloads always start from the first byte, so this stays 0.
    int64_t m_StartLength = 0;
    int64_t m_DownloadedLength = 0;
    int64_t m_SavedLength = 0;
    bool m_Disposed = false;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Download
