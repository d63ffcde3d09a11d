#pragma once
// VersionListProcessor: decides whether the copy of the remote version list in the read-write folder
// ("ResFrameworkVersion.dat") is current, and fetches a new one: the gzip file is downloaded beside the
// list, checked by length and CRC-32, unpacked within the expected length, checked again, and only then
// renamed over the list. One fetch at a time.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Delegate.h"
#include "resource/framework/download/IDownloadManager.h"
#include "resource/framework/update/UpdateVersionListCallbacks.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class UpdatableResources;

class VersionListProcessor {
public:
    explicit VersionListProcessor(UpdatableResources& owner) : m_Owner(owner) {}
    ~VersionListProcessor();
    VersionListProcessor(const VersionListProcessor&) = delete;
    VersionListProcessor& operator=(const VersionListProcessor&) = delete;

    // (downloadPath, downloadUri) once a list was stored; (downloadUri, errorMessage) when a fetch failed.
    Engine::Event<const std::string&, const std::string&> VersionListUpdateSuccess;
    Engine::Event<const std::string&, const std::string&> VersionListUpdateFailure;

    void SetDownloadManager(std::shared_ptr<Download::IDownloadManager> downloadManager);
    CheckVersionListResult CheckVersionList(const std::string& latestInternalResourceVersion,
                                            const std::optional<std::string>& latestApplicableGameVersion);
    // A second fetch while one is in flight raises "There is already a version list being updated.".
    void UpdateVersionList(int32_t versionListLength, int32_t versionListHashCode, int32_t versionListZipLength,
                           int32_t versionListZipHashCode);
    bool Updating() const { return m_UpdatingSerialId != 0 && FetchRunning(); }
    void Shutdown();

    // The list's name on the server: "ResFrameworkVersion.{hash:x8}.dat".
    static std::string GetRemoteVersionListName(int32_t versionListHashCode);
    // Where the downloaded gzip file waits for its checks.
    static std::string GetDownloadingPath(const std::string& versionListPath);

private:
    void OnDownloadSuccess(const ResFrameworkObject& sender, const Download::DownloadSuccessEventArgs& e);
    void OnDownloadFailure(const ResFrameworkObject& sender, const Download::DownloadFailureEventArgs& e);
    void OnDownloadUpdate(const ResFrameworkObject& sender, const Download::DownloadUpdateEventArgs& e);
    // The fetch is still a task of the download manager (one removed from outside raises no event).
    bool FetchRunning() const;
    bool IsMine(const ResFrameworkUserData& userData) const;
    void Fail(const std::string& downloadPath, const std::string& downloadUri, const std::string& errorMessage);

    UpdatableResources& m_Owner;
    std::shared_ptr<Download::IDownloadManager> m_DownloadManager;
    int32_t m_VersionListLength = 0;
    int32_t m_VersionListHashCode = 0;
    int32_t m_VersionListZipLength = 0;
    int32_t m_VersionListZipHashCode = 0;
    int32_t m_UpdatingSerialId = 0;
    std::string m_VersionListPath;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
