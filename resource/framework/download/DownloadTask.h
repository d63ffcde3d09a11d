/*
 * Holds the state of one queued download while it passes through the task pool. Path, address,
 * flush size, timeout and user data are fixed by Create and have no setters; only the status
 * changes while the task is worked on, until Clear empties the object.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "resource/framework/base/ResFrameworkObject.h"
#include "resource/framework/core/TaskPool.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Download {

enum class DownloadTaskStatus : uint8_t { Todo = 0, Doing = 1, Done = 2, Error = 3 };

// One file to fetch: where to, from where, and how the agent writes it.
class DownloadTask final : public TaskBase {
public:
    DownloadTaskStatus Status() const { return m_Status; }
    // Takes any status without checking the step from the old one, so the order of states is up to
    // the caller.
    void SetStatus(DownloadTaskStatus status) { m_Status = status; }
    const std::string& DownloadPath() const { return m_DownloadPath; }
    const std::string& DownloadUri() const { return m_DownloadUri; }
    int32_t FlushSize() const { return m_FlushSize; }
    float Timeout() const { return m_Timeout; }
    const ResFrameworkUserData& UserData() const { return m_UserData; }
    // The local path stands for the task wherever the pool asks for a description.
    std::string Description() const override { return m_DownloadPath; }

    // Serial ids count up from 1 for the whole process.
    static std::shared_ptr<DownloadTask> Create(std::string downloadPath, std::string downloadUri, int32_t priority,
                                                int32_t flushSize, float timeout, ResFrameworkUserData userData);
    // Also runs the base class's Clear, and drops the user data so that an idle object does not
    // hold on to it.
    void Clear() override;

private:
    static int32_t NextSerial();

    DownloadTaskStatus m_Status = DownloadTaskStatus::Todo;
    std::string m_DownloadPath;
    std::string m_DownloadUri;
    int32_t m_FlushSize = 0;
    float m_Timeout = 0;
    ResFrameworkUserData m_UserData;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Download
