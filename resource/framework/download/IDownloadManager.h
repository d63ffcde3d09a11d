/*
 * Declares what game code may do with downloads without seeing the manager class. A caller first
 * supplies agent helpers, subscribes to the events it needs and then adds downloads. The counts,
 * the pause switch and the remove calls act on the same pool that those downloads are queued in.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "resource/framework/download/DownloadEventArgs.h"
#include "resource/framework/download/IDownloadAgentHelper.h"
#include "resource/framework/base/ResFrameworkObject.h"
#include "resource/framework/core/TaskPool.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Download {

// Handlers get the manager as sender and a pooled record they must not keep.
using DownloadStartEvent = Engine::Event<const ResFrameworkObject&, const DownloadStartEventArgs&>;
using DownloadUpdateEvent = Engine::Event<const ResFrameworkObject&, const DownloadUpdateEventArgs&>;
using DownloadSuccessEvent = Engine::Event<const ResFrameworkObject&, const DownloadSuccessEventArgs&>;
using DownloadFailureEvent = Engine::Event<const ResFrameworkObject&, const DownloadFailureEventArgs&>;

// The download module: files fetched over HTTP into local paths through a pool of agents.
class IDownloadManager {
public:
    // Virtual so that an implementation can be destroyed through a pointer to this interface.
    virtual ~IDownloadManager() = default;

    virtual bool Paused() const = 0;
    virtual void SetPaused(bool value) = 0;
    virtual int32_t TotalAgentCount() const = 0;
    virtual int32_t FreeAgentCount() const = 0;
    virtual int32_t WorkingAgentCount() const = 0;
    virtual int32_t WaitingTaskCount() const = 0;
    // Apply to downloads added afterwards.
    virtual int32_t FlushSize() const = 0;
    virtual void SetFlushSize(int32_t value) = 0;
    virtual float Timeout() const = 0;
    virtual void SetTimeout(float value) = 0;
    // Bytes per second.
    virtual float CurrentSpeed() const = 0;

    // The events are returned as mutable references: callers subscribe on the returned object, and
    // must not copy it if their handler is to be reached.
    virtual DownloadStartEvent& DownloadStart() = 0;
    virtual DownloadUpdateEvent& DownloadUpdate() = 0;
    virtual DownloadSuccessEvent& DownloadSuccess() = 0;
    virtual DownloadFailureEvent& DownloadFailure() = 0;

    // The helper is shared, so the caller may keep its own pointer to it.
    virtual void AddDownloadAgentHelper(std::shared_ptr<IDownloadAgentHelper> downloadAgentHelper) = 0;
    virtual int32_t AddDownload(const std::string& downloadPath, const std::string& downloadUri) = 0;
    // A plain integer as third argument picks this overload and is taken as the priority. To
    // attach a number as user data, use the form with four arguments.
    virtual int32_t AddDownload(const std::string& downloadPath, const std::string& downloadUri, int32_t priority) = 0;
    virtual int32_t AddDownload(const std::string& downloadPath, const std::string& downloadUri,
                                const ResFrameworkUserData& userData) = 0;
    virtual int32_t AddDownload(const std::string& downloadPath, const std::string& downloadUri, int32_t priority,
                                const ResFrameworkUserData& userData) = 0;
    // Takes the task's serial id, the number that DownloadTask hands out on creation.
    virtual bool RemoveDownload(int32_t serialId) = 0;
    virtual void RemoveAllDownloads() = 0;
    // Returned by value, so the list is a snapshot that does not follow later changes.
    virtual std::vector<TaskInfo> GetAllDownloadInfos() const = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Download
