#include "resource/framework/download/DownloadAgent.h"

#include <exception>

#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/Utility.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Download {

namespace {

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string MessageOf(const std::exception& e) {
    if (auto* engine = dynamic_cast<const Engine::Exception*>(&e)) return engine->Message();
    return e.what();
}

}  // namespace

DownloadAgent::DownloadAgent(std::shared_ptr<IDownloadAgentHelper> helper) : m_Helper(std::move(helper)) {
    if (!m_Helper) throw ResFrameworkException("Download agent helper is invalid.");
}

DownloadAgent::~DownloadAgent() { Dispose(); }

std::string DownloadAgent::GetTemporaryPath(const std::string& downloadPath) {
    return Utility::Text::Format("{0}.dl", downloadPath);
}

void DownloadAgent::Initialize() {
    m_Helper->DownloadAgentHelperUpdateBytes().Add(Engine::MakeDelegate(this, &DownloadAgent::OnDownloadAgentHelperUpdateBytes));
    m_Helper->DownloadAgentHelperUpdateLength().Add(Engine::MakeDelegate(this, &DownloadAgent::OnDownloadAgentHelperUpdateLength));
    m_Helper->DownloadAgentHelperComplete().Add(Engine::MakeDelegate(this, &DownloadAgent::OnDownloadAgentHelperComplete));
    m_Helper->DownloadAgentHelperError().Add(Engine::MakeDelegate(this, &DownloadAgent::OnDownloadAgentHelperError));
}

void DownloadAgent::Update(float elapseSeconds, float realElapseSeconds) {
    (void)elapseSeconds;
    if (!Running()) return;
    m_WaitTime += realElapseSeconds;
    if (m_WaitTime >= m_Task->Timeout())
        Fail(false, Utility::Text::Format("Download timeout: {0} {1}s", m_Task->DownloadPath(), m_Task->Timeout()));
}

void DownloadAgent::Shutdown() {
    Dispose();
    m_Helper->DownloadAgentHelperUpdateBytes().Remove(Engine::MakeDelegate(this, &DownloadAgent::OnDownloadAgentHelperUpdateBytes));
    m_Helper->DownloadAgentHelperUpdateLength().Remove(Engine::MakeDelegate(this, &DownloadAgent::OnDownloadAgentHelperUpdateLength));
    m_Helper->DownloadAgentHelperComplete().Remove(Engine::MakeDelegate(this, &DownloadAgent::OnDownloadAgentHelperComplete));
    m_Helper->DownloadAgentHelperError().Remove(Engine::MakeDelegate(this, &DownloadAgent::OnDownloadAgentHelperError));
}

StartTaskStatus DownloadAgent::Start(std::shared_ptr<DownloadTask> task) {
    if (!task) throw ResFrameworkException("Task is invalid.");
    m_Task = std::move(task);
    m_Task->SetStatus(DownloadTaskStatus::Doing);
    m_WaitFlushSize = 0;
    m_WaitTime = 0;
    m_StartLength = 0;
    m_DownloadedLength = 0;
    m_SavedLength = 0;
    const std::string downloadPath = m_Task->DownloadPath();
    try {
        const std::string directory = DirectoryOf(downloadPath);
        if (!directory.empty() && !Engine::Directory::Exists(directory)) Engine::Directory::CreateDirectories(directory);
        m_FileStream = std::make_unique<Engine::FileStream>(GetTemporaryPath(downloadPath), Engine::FileMode::Create,
                                                            Engine::FileAccess::Write);
    } catch (const std::exception& e) {
        // A temporary file that cannot be made fails the download instead of leaving the agent busy forever.
        Fail(false, MessageOf(e));
        return StartTaskStatus::CanResume;
    }
    std::shared_ptr<DownloadTask> started = m_Task;
    DownloadAgentStart.Invoke(*this);
    if (m_Task != started || !Running()) return StartTaskStatus::CanResume;
    try {
        m_Helper->Download(m_Task->DownloadUri(), m_Task->UserData());
    } catch (const std::exception& e) {
        if (Running()) Fail(true, MessageOf(e));
    }
    return StartTaskStatus::CanResume;
}

void DownloadAgent::Reset() {
    m_Helper->Reset();
    CloseFile();
    m_Task.reset();
    m_WaitFlushSize = 0;
    m_WaitTime = 0;
    m_StartLength = 0;
    m_DownloadedLength = 0;
    m_SavedLength = 0;
}

void DownloadAgent::Dispose() {
    if (m_Disposed) return;
    CloseFile();
    m_Disposed = true;
}

void DownloadAgent::CloseFile() {
    if (!m_FileStream) return;
    try {
        m_FileStream->Close();
    } catch (const std::exception&) {
    }
    m_FileStream.reset();
}

void DownloadAgent::FinishTask(const std::shared_ptr<DownloadTask>& task) {
    if (m_Task == task && task) task->SetDone(true);
}

void DownloadAgent::Fail(bool deleteDownloading, const std::string& errorMessage) {
    std::shared_ptr<DownloadTask> task = m_Task;
    if (!task) return;
    m_Helper->Reset();
    CloseFile();
    if (deleteDownloading) {
        try {
            Engine::File::Delete(GetTemporaryPath(task->DownloadPath()));
        } catch (const std::exception&) {
        }
    }
    task->SetStatus(DownloadTaskStatus::Error);
    struct Finish {
        DownloadAgent* agent;
        const std::shared_ptr<DownloadTask>& task;
        ~Finish() { agent->FinishTask(task); }
    } finish{this, task};
    DownloadAgentFailure.Invoke(*this, errorMessage);
}

void DownloadAgent::OnDownloadAgentHelperUpdateBytes(const DownloadAgentHelperUpdateBytesEventArgs& e) {
    if (!Running() || !m_FileStream) return;
    m_WaitTime = 0;
    try {
        const std::span<const uint8_t> bytes = e.GetBytes().subspan(static_cast<size_t>(e.Offset()),
                                                                    static_cast<size_t>(e.Length()));
        m_FileStream->Write(bytes.data(), bytes.size());
        m_WaitFlushSize += e.Length();
        m_SavedLength += e.Length();
        if (m_WaitFlushSize >= m_Task->FlushSize()) {
            m_FileStream->Flush();
            m_WaitFlushSize = 0;
        }
    } catch (const std::exception& ex) {
        // A file that cannot take the data (disk full) leaves a part that must not be kept.
        Fail(true, MessageOf(ex));
    }
}

void DownloadAgent::OnDownloadAgentHelperUpdateLength(const DownloadAgentHelperUpdateLengthEventArgs& e) {
    if (!Running()) return;
    m_WaitTime = 0;
    m_DownloadedLength += e.DeltaLength();
    DownloadAgentUpdate.Invoke(*this, e.DeltaLength());
}

void DownloadAgent::OnDownloadAgentHelperComplete(const DownloadAgentHelperCompleteEventArgs& e) {
    if (!Running()) return;
    m_WaitTime = 0;
    m_DownloadedLength = e.Length();
    if (m_SavedLength != CurrentLength()) {
        // What was written is not what arrived: a failed download, not a stuck agent.
        Fail(true, "Internal download error.");
        return;
    }
    std::shared_ptr<DownloadTask> task = m_Task;
    m_Helper->Reset();
    CloseFile();
    try {
        // One rename: the download path holds the old file or the whole new one, never a part.
        Engine::File::Move(GetTemporaryPath(task->DownloadPath()), task->DownloadPath(), true);
    } catch (const std::exception& ex) {
        Fail(true, MessageOf(ex));
        return;
    }
    task->SetStatus(DownloadTaskStatus::Done);
    struct Finish {
        DownloadAgent* agent;
        const std::shared_ptr<DownloadTask>& task;
        ~Finish() { agent->FinishTask(task); }
    } finish{this, task};
    DownloadAgentSuccess.Invoke(*this, e.Length());
}

void DownloadAgent::OnDownloadAgentHelperError(const DownloadAgentHelperErrorEventArgs& e) {
    if (!Running()) return;
    Fail(e.DeleteDownloading(), e.ErrorMessage());
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Download
