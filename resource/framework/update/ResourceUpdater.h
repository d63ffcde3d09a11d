#pragma once
// ResourceUpdater: brings the read-write folder up to date. Resources handed over by the check wait as
// candidates (needed before play) or background resources (may be fetched while playing); a group update
// queues the group's candidates and downloads them one start per frame. Every file is downloaded beside
// its target, checked by length and CRC-32 (packed and unpacked), and only then renamed over the target or
// written into its read-write file pack; then the resource is ready and recorded in the read-write table,
// and the read-write list is rewritten at most about once a second.
//
// Five failed attempts make a resource a candidate again; the first pass of such failures is retried at
// once on the next content-delivery address, later passes wait for RetryResourceUpdate. Files left by an
// interrupted earlier run ("pre-downloaded") are copied instead of downloaded; resource packs ("GFK") can be
// applied instead of downloading.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/io/FileStream.h"
#include "engine/io/MemoryStream.h"
#include "resource/framework/update/DownloadInfo.h"
#include "resource/framework/download/IDownloadManager.h"
#include "resource/framework/resource/IResourceUpdater.h"
#include "resource/framework/base/ResFrameworkOrderedMap.h"
#include "resource/framework/resource/ResourceGroup.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class UpdatableResources;

class ResourceUpdater final : public IResourceUpdater, public std::enable_shared_from_this<ResourceUpdater> {
public:
    static constexpr int32_t CachedHashBytesLength = 4;
    static constexpr int32_t CachedBytesLength = 4096;
    // Failed attempts of one resource in one pass.
    static constexpr int32_t MaxAttemptCount = 5;

    // One resource to fetch.
    class UpdateInfo {
    public:
        UpdateInfo(ResourceName resourceName, std::string fileSystemName, LoadType loadType, int32_t length,
                   int32_t hashCode, int32_t zipLength, int32_t zipHashCode, std::string resourcePath)
            : m_ResourceName(std::move(resourceName)),
              m_FileSystemName(std::move(fileSystemName)),
              m_LoadType(loadType),
              m_Length(length),
              m_HashCode(hashCode),
              m_ZipLength(zipLength),
              m_ZipHashCode(zipHashCode),
              m_ResourcePath(std::move(resourcePath)) {}
        const ResourceName& GetResourceName() const { return m_ResourceName; }
        const std::string& FileSystemName() const { return m_FileSystemName; }
        bool UseFileSystem() const { return !m_FileSystemName.empty(); }
        LoadType GetLoadType() const { return m_LoadType; }
        int32_t Length() const { return m_Length; }
        int32_t HashCode() const { return m_HashCode; }
        int32_t ZipLength() const { return m_ZipLength; }
        int32_t ZipHashCode() const { return m_ZipHashCode; }
        const std::string& ResourcePath() const { return m_ResourcePath; }
        int32_t RetryCount() const { return m_RetryCount; }
        void SetRetryCount(int32_t value) { m_RetryCount = value; }
        bool IsPreDownloaded = false;
        bool InBackground = false;  // fetched while playing: counts towards the unpacked sizes

    private:
        ResourceName m_ResourceName;
        std::string m_FileSystemName;
        LoadType m_LoadType;
        int32_t m_Length;
        int32_t m_HashCode;
        int32_t m_ZipLength;
        int32_t m_ZipHashCode;
        std::string m_ResourcePath;
        int32_t m_RetryCount = 0;
    };

    // One resource taken from the resource pack being applied.
    struct ApplyInfo {
        ResourceName m_ResourceName;
        std::string m_FileSystemName;
        LoadType m_LoadType = LoadType::LoadFromFile;
        int64_t m_Offset = 0;  // from the pack's data start
        int32_t m_Length = 0;
        int32_t m_HashCode = 0;
        int32_t m_ZipLength = 0;
        int32_t m_ZipHashCode = 0;
        std::string m_ResourcePath;
        bool UseFileSystem() const { return !m_FileSystemName.empty(); }
    };

    explicit ResourceUpdater(UpdatableResources& owner);
    ~ResourceUpdater() override;

    // ---- notifications (the update side relays them as records and callbacks) ----
    Engine::Event<const ResourceName&, const std::string&, const std::string&, int32_t, int32_t> ResourceApplySuccess;
    Engine::Event<const ResourceName&, const std::string&, const std::string&> ResourceApplyFailure;
    Engine::Event<const std::string&, bool, bool> ResourceApplyComplete;
    Engine::Event<const ResourceName&, const std::string&, const std::string&, int32_t, int32_t, int32_t> ResourceUpdateStart;
    Engine::Event<const ResourceName&, const std::string&, const std::string&, int32_t, int32_t> ResourceUpdateChanged;
    Engine::Event<const ResourceName&, const std::string&, const std::string&, int32_t, int32_t> ResourceUpdateSuccess;
    Engine::Event<const ResourceName&, const std::string&, int32_t, int32_t, const std::string&> ResourceUpdateFailure;
    Engine::Event<const std::shared_ptr<IResourceGroup>&, bool, bool> ResourceUpdateComplete;
    Engine::Event<const std::shared_ptr<IResourceGroup>&, int32_t, int32_t, int64_t> ResourceUpdateWaitingRetry;
    // Switches the update prefix address to the next content-delivery address.
    Engine::Delegate<void()> UpdatePrefixUriSwitcher;

    // ---- IResourceUpdater ----
    void Update(float elapseSeconds, float realElapseSeconds) override;
    void Shutdown() override;
    void UpdateResource(const ResourceName& resourceName) override;
    bool HasResourceUpdateInBackground(const ResourceName& resourceName) const override;
    void AddResourceUpdateInBackground(const std::shared_ptr<ResourceInfo>& resourceInfo) override;
    void CreateFileSystem(const ResourceName& resourceName) override;
    void MarkResourceUpdated(const ResourceName& resourceName) override;
    void CheckResourceComplete(bool needGenerateReadWriteVersionList) override;
    void GenerateReadWriteVersionList() override;
    // Writes the read-write list at once (the check records moved resources before their sources go); false
    // when the write failed.
    bool WriteReadWriteVersionListNow();
    int32_t GenerateReadWriteVersionListLength() const override { return m_GenerateReadWriteVersionListLength; }
    void SetGenerateReadWriteVersionListLength(int32_t value) override { m_GenerateReadWriteVersionListLength = value; }
    int32_t UpdateRetryCount() const override { return m_UpdateRetryCount; }
    void SetUpdateRetryCount(int32_t value) override { m_UpdateRetryCount = value; }
    std::string ApplyingResourcePackPath() const override { return m_ApplyingResourcePackPath; }
    int32_t ApplyWaitingCount() const override { return static_cast<int32_t>(m_ApplyWaitingInfo.size()); }
    std::shared_ptr<IResourceGroup> UpdatingResourceGroup() const override { return m_UpdatingResourceGroup; }
    int32_t UpdateWaitingCount() const override { return static_cast<int32_t>(m_UpdateWaitingInfo.size()); }
    int32_t UpdateCandidateCount() const override { return static_cast<int32_t>(m_UpdateCandidateInfo.size()); }
    int32_t UpdatingCount() const override { return m_UpdatingCount; }

    // ---- the update side's operations ----
    void SetDownloadManager(std::shared_ptr<Download::IDownloadManager> downloadManager);
    void AddResourceUpdate(const ResourceName& resourceName, const std::string& fileSystemName, LoadType loadType,
                           int32_t length, int32_t hashCode, int32_t zipLength, int32_t zipHashCode,
                           const std::string& resourcePath);
    void AddResourceUpdateInBackground(const ResourceName& resourceName, const std::string& fileSystemName,
                                       LoadType loadType, int32_t length, int32_t hashCode, int32_t zipLength,
                                       int32_t zipHashCode, const std::string& resourcePath);
    void UpdateResources(const std::shared_ptr<ResourceGroup>& resourceGroup);
    void ApplyResources(const std::string& resourcePackPath);
    void RetryResourceUpdate() { m_AllowRetry = true; }
    void PauseResourceUpdate() { m_Pause = true; }
    void ResumeResourceUpdate() { m_Pause = false; }
    bool Paused() const { return m_Pause; }
    void MarkResourcePreDownloaded(const ResourceName& resourceName);
    std::vector<DownloadInfo> GetUpdateResources() const;
    std::vector<DownloadInfo> GetUpdateInBackgroundResources() const;
    int32_t GetUpdateInBackgroundResourceCount() const { return static_cast<int32_t>(m_UpdateInBackgroundInfo.size()); }
    int32_t RetryAllCount() const { return m_RetryAllCount; }
    bool NeedGenerateReadWriteVersionList() const { return needGenerateReadWriteVersionList; }
    // True while a file placed since the last list write is not yet recorded on disk.
    bool HasUnrecordedPlacements() const { return m_PlacedSinceListWrite; }

    // The server name of a resource: "{raw}.{hash:x8}.dat", or "{raw}.{variant}.{hash:x8}.dat".
    static std::string GetRemoteResourceName(const ResourceName& resourceName, int32_t hashCode);
    // Verifies a file in place (length and CRC-32; unpacked into the buffer and rewritten when compressed).
    // Empty when good, else the failure text; `applied` words the messages for a resource pack.
    static std::string VerifyFile(const std::string& path, LoadType loadType, int32_t length, int32_t hashCode,
                                  int32_t zipLength, int32_t zipHashCode, Engine::MemoryStream& buffer, bool applied);

private:
    using UpdateInfoPtr = std::shared_ptr<UpdateInfo>;
    using InfoTable = ResFrameworkOrderedMap<ResourceName, UpdateInfoPtr, ResourceNameHash>;

    void RequireCheckComplete() const;
    std::string RemoteUri(const UpdateInfo& info) const;
    DownloadInfo ToDownloadInfo(const UpdateInfo& info) const;
    void StartDownload();
    void FinishPass();
    void PushCandidatesOfPass();
    int32_t PassCandidateCount(int64_t* zipLength) const;
    bool ApplyResource(const ApplyInfo& info);
    void CloseApplyingPack();
    // Places a verified file; empty when placed, else the failure text.
    std::string Place(const std::string& verifiedPath, const ResourceName& resourceName, const std::string& fileSystemName,
                      const std::string& resourcePath);
    void MarkUpdated(const ResourceName& resourceName, const std::string& fileSystemName, LoadType loadType,
                     int32_t length, int32_t hashCode);
    void AddGeneratedLength(int64_t zipLength, bool force);
    void RealGenerateReadWriteVersionList();
    void Fail(const UpdateInfoPtr& info, const std::string& downloadPath, const std::string& downloadUri,
              const std::string& errorMessage);

    void OnDownloadStart(const ResFrameworkObject& sender, const Download::DownloadStartEventArgs& e);
    void OnDownloadUpdate(const ResFrameworkObject& sender, const Download::DownloadUpdateEventArgs& e);
    void OnDownloadSuccess(const ResFrameworkObject& sender, const Download::DownloadSuccessEventArgs& e);
    void OnDownloadFailure(const ResFrameworkObject& sender, const Download::DownloadFailureEventArgs& e);
    static UpdateInfoPtr InfoOf(const ResFrameworkUserData& userData);

    UpdatableResources* m_Owner;
    std::vector<ApplyInfo> m_ApplyWaitingInfo;
    size_t m_ApplyNext = 0;
    std::vector<UpdateInfoPtr> m_UpdateWaitingInfo;
    std::vector<UpdateInfoPtr> m_PreDownloadedInfo;
    InfoTable m_UpdateCandidateInfo;
    InfoTable m_UpdateInBackgroundInfo;
    std::vector<uint8_t> m_CachedBytes;
    std::shared_ptr<Download::IDownloadManager> m_DownloadManager;
    bool m_CheckResourcesComplete = false;
    std::string m_ApplyingResourcePackPath;
    std::unique_ptr<Engine::FileStream> m_ApplyingResourcePackStream;
    int64_t m_ApplyingResourcePackDataOffset = 0;
    int64_t m_ApplyingResourcePackDataLength = 0;
    bool m_ApplyFailed = false;
    std::shared_ptr<ResourceGroup> m_UpdatingResourceGroup;
    int32_t m_GenerateReadWriteVersionListLength = 0;
    int64_t m_CurrentGenerateReadWriteVersionListLength = 0;
    int32_t m_UpdateRetryCount = 3;
    int32_t m_UpdatingCount = 0;
    int32_t m_RetryAllCount = 0;
    bool m_WaitingRetry = false;
    bool m_AllowRetry = false;
    bool m_Pause = false;
    bool m_FailureFlag = false;
    double m_FailureFlagTime = 0;
    double m_GameTime = 0;
    std::string m_ReadWriteVersionListFileName;
    bool m_PlacedSinceListWrite = false;  // a file placed that the list on disk does not record yet
    bool m_ListWriteFailed = false;       // the last write failed (reported once until one succeeds)
    bool needGenerateReadWriteVersionList = false;
    float generateReadWriteVersionListTimer = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
