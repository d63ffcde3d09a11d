#pragma once
// UpdatableResources: the update side of a resource manager in the updatable modes: the version-list
// processor, the resource checker and the resource updater, with the operations that drive them (version
// list check and update, resource check, group updates, resource packs, retries) and the events the
// updater's work raises. Attach it once the manager's mode is set; it gives the manager its checker and
// updater and lives until the manager shuts them down.
//
// Main thread only; the read-write table it shares with the loader is changed under the table's lock.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/io/MemoryStream.h"
#include "resource/framework/update/DownloadInfo.h"
#include "resource/framework/download/IDownloadManager.h"
#include "resource/framework/resource/IResourceManager.h"
#include "resource/framework/update/ResourceUpdateEventArgs.h"
#include "resource/framework/update/UpdateVersionListCallbacks.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ResourceManager;
class VersionListProcessor;
class ResourceChecker;
class ResourceUpdater;

class UpdatableResources : public std::enable_shared_from_this<UpdatableResources> {
public:
    template <typename T>
    using UpdateEvent = Engine::Event<const ResFrameworkObject&, const T&>;

    // Raises "You can not use UpdatableResources without updatable resource mode." unless the manager is
    // in an updatable mode, and "You can not use UpdatableResources at this time." when one is attached.
    static std::shared_ptr<UpdatableResources> Attach(ResourceManager& resourceManager);
    // The update side attached to the manager, or none.
    static std::shared_ptr<UpdatableResources> Of(const IResourceManager& resourceManager);

    explicit UpdatableResources(ResourceManager& resourceManager);
    ~UpdatableResources();
    UpdatableResources(const UpdatableResources&) = delete;
    UpdatableResources& operator=(const UpdatableResources&) = delete;

    ResourceManager& GetResourceManager() const { return m_ResourceManager; }
    void SetDownloadManager(std::shared_ptr<Download::IDownloadManager> downloadManager);
    // What switches the update prefix address to the next content-delivery address when a pass of
    // downloads failed (the launcher's address list); none keeps the address.
    void SetUpdatePrefixUriSwitcher(Engine::Delegate<void()> switcher);

    // ---- version list ----
    CheckVersionListResult CheckVersionList(const std::string& latestInternalResourceVersion,
                                            const std::optional<std::string>& latestApplicableGameVersion);
    void UpdateVersionList(int32_t versionListLength, int32_t versionListHashCode, int32_t versionListZipLength,
                           int32_t versionListZipHashCode, const std::shared_ptr<UpdateVersionListCallbacks>& callbacks);

    // ---- check ----
    // The manager's check with its guards; a missing or broken remote list ends in the failure callback
    // (when given; otherwise the error is logged) instead of leaving the caller waiting.
    void CheckResources(bool ignoreOtherVariant, CheckResourcesCompleteCallback checkResourcesCompleteCallback,
                        CheckResourcesFailureCallback checkResourcesFailureCallback = nullptr);
    bool IsPackageDownloaded() const { return m_IsReadWriteResourceReady; }
    int64_t GetUnpackedResourceSize() const { return m_UnpackedZipLength; }
    int64_t GetDownloadedUnpackedResourceSize() const { return m_DownloadedZipLength; }
    // A resource fetched while playing is now in the read-write folder.
    void AddDownloadedUnpackedSize(int64_t zipLength);
    const std::string& RemoteResourceVersion() const { return m_RemoteResourceVersion; }

    // ---- update ----
    void UpdateResources(UpdateResourcesCompleteCallback updateResourcesCompleteCallback);
    void UpdateResources(const std::string& resourceGroupName, UpdateResourcesCompleteCallback updateResourcesCompleteCallback,
                         UpdateResourcesWaitingRetryCallback updateResourcesWaitingRetryCallback);
    void ApplyResources(const std::string& resourcePackPath, ApplyResourcesCompleteCallback applyResourcesCompleteCallback);
    // Whether the resource pack's data region is whole: its length and CRC-32 as its list says.
    bool VerifyResourcePack(const std::string& resourcePackPath);
    std::vector<DownloadInfo> GetUpdateResources() const;
    std::vector<DownloadInfo> GetUpdateInBackgroundResources() const;
    int32_t GetUpdateInBackgroundResourceCount() const;
    void RetryResourceUpdate();
    void PauseResourceUpdate();
    void ResumeResourceUpdate();
    void MarkResourcePreDownloaded(const ResourceName& resourceName);
    // Verifies a downloaded file in place (length and CRC-32, unpacked when compressed).
    bool CheckDownloadFile(const DownloadInfo& downloadInfo);

    UpdateEvent<ResourceApplySuccessEventArgs> ResourceApplySuccess;
    UpdateEvent<ResourceApplyFailureEventArgs> ResourceApplyFailure;
    UpdateEvent<ResourceUpdateStartEventArgs> ResourceUpdateStart;
    UpdateEvent<ResourceUpdateChangedEventArgs> ResourceUpdateChanged;
    UpdateEvent<ResourceUpdateSuccessEventArgs> ResourceUpdateSuccess;
    UpdateEvent<ResourceUpdateFailureEventArgs> ResourceUpdateFailure;

    // ---- what the parts share ----
    VersionListProcessor* GetVersionListProcessor() const { return m_VersionListProcessor.get(); }
    ResourceChecker* GetResourceChecker() const { return m_ResourceChecker.get(); }
    ResourceUpdater* GetResourceUpdater() const { return m_ResourceUpdater.get(); }
    // The reused buffer unpacked lists and resources go through.
    Engine::MemoryStream& DecompressCachedStream();
    void SetReadWriteResourceReady(bool value) { m_IsReadWriteResourceReady = value; }
    void SetRemoteResourceVersion(std::string value) { m_RemoteResourceVersion = std::move(value); }
    // Replaces the manager's internal resource version, keeping its other list values.
    void SetInternalResourceVersion(const std::string& value);
    // Called by the checker when it is done.
    void OnCheckerResourceCheckComplete(int32_t movedCount, int32_t removedCount, int32_t updateCount,
                                        int64_t updateTotalLength, int64_t updateTotalZipLength,
                                        int64_t downloadedZipLength, int64_t unpackedZipLength);
    void OnCheckerResourceCheckFailure(const std::string& errorMessage);
    // Called by the updater's shutdown (the manager's): forgets the parts and detaches from the manager.
    void OnUpdaterShutdown();

private:
    void RequireUpdatable(const char* operation) const;
    ResFrameworkObject Sender();
    void OnVersionListProcessorUpdateSuccess(const std::string& downloadPath, const std::string& downloadUri);
    void OnVersionListProcessorUpdateFailure(const std::string& downloadUri, const std::string& errorMessage);
    void OnUpdaterResourceUpdateComplete(const std::shared_ptr<IResourceGroup>& group, bool result, bool isAllDone);
    void OnUpdaterResourceWaitingRetry(const std::shared_ptr<IResourceGroup>& group, int32_t retryCount,
                                       int32_t fileCount, int64_t fileSize);
    void OnResourceApplyComplete(const std::string& resourcePackPath, bool result, bool isAllDone);

    ResourceManager& m_ResourceManager;
    std::unique_ptr<VersionListProcessor> m_VersionListProcessor;
    std::shared_ptr<ResourceChecker> m_ResourceChecker;
    std::shared_ptr<ResourceUpdater> m_ResourceUpdater;
    std::unique_ptr<Engine::MemoryStream> m_DecompressCachedStream;
    std::shared_ptr<Download::IDownloadManager> m_DownloadManager;
    bool m_IsReadWriteResourceReady = false;
    int64_t m_DownloadedZipLength = 0;
    int64_t m_UnpackedZipLength = 0;
    std::string m_RemoteResourceVersion;
    std::shared_ptr<UpdateVersionListCallbacks> m_UpdateVersionListCallbacks;
    CheckResourcesCompleteCallback m_CheckResourcesCompleteCallback;
    CheckResourcesFailureCallback m_CheckResourcesFailureCallback;
    UpdateResourcesCompleteCallback m_UpdateResourcesCompleteCallback;
    UpdateResourcesWaitingRetryCallback m_UpdateResourcesWaitingRetryCallback;
    ApplyResourcesCompleteCallback m_ApplyResourcesCompleteCallback;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
