#include "resource/framework/update/VersionListProcessor.h"

#include "engine/io/File.h"
#include "engine/io/FileStream.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/framework/update/UpdatableResources.h"
#include "resource/framework/update/UpdateFiles.h"
#include "resource/framework/base/Utility.h"
#include "resource/framework/base/UtilityZipUtil.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace {
// Resets the shared buffer when the scope ends, whatever happened.
struct EmptyAfter {
    Engine::MemoryStream& stream;
    ~EmptyAfter() {
        stream.SetPosition(0);
        stream.SetLength(0);
    }
};
}  // namespace

VersionListProcessor::~VersionListProcessor() { Shutdown(); }

std::string VersionListProcessor::GetRemoteVersionListName(int32_t versionListHashCode) {
    const std::string fileName = ResourceManager::RemoteVersionListFileName;
    const size_t dot = fileName.find_last_of('.');
    return Utility::Text::Format("{0}.{2:x8}.{1}", fileName.substr(0, dot), fileName.substr(dot + 1),
                                 versionListHashCode);
}

std::string VersionListProcessor::GetDownloadingPath(const std::string& versionListPath) {
    return UpdateFiles::DownloadingPath(versionListPath);
}

void VersionListProcessor::SetDownloadManager(std::shared_ptr<Download::IDownloadManager> downloadManager) {
    if (!downloadManager) throw ResFrameworkException("Download manager is invalid.");
    Shutdown();
    m_DownloadManager = std::move(downloadManager);
    m_DownloadManager->DownloadUpdate().Add(Engine::MakeDelegate(this, &VersionListProcessor::OnDownloadUpdate));
    m_DownloadManager->DownloadSuccess().Add(Engine::MakeDelegate(this, &VersionListProcessor::OnDownloadSuccess));
    m_DownloadManager->DownloadFailure().Add(Engine::MakeDelegate(this, &VersionListProcessor::OnDownloadFailure));
}

void VersionListProcessor::Shutdown() {
    if (!m_DownloadManager) return;
    m_DownloadManager->DownloadUpdate().Remove(Engine::MakeDelegate(this, &VersionListProcessor::OnDownloadUpdate));
    m_DownloadManager->DownloadSuccess().Remove(Engine::MakeDelegate(this, &VersionListProcessor::OnDownloadSuccess));
    m_DownloadManager->DownloadFailure().Remove(Engine::MakeDelegate(this, &VersionListProcessor::OnDownloadFailure));
    if (m_UpdatingSerialId != 0) m_DownloadManager->RemoveDownload(m_UpdatingSerialId);
    m_UpdatingSerialId = 0;
    m_DownloadManager.reset();
}

CheckVersionListResult VersionListProcessor::CheckVersionList(
    const std::string& latestInternalResourceVersion, const std::optional<std::string>& latestApplicableGameVersion) {
    ResourceManager& manager = m_Owner.GetResourceManager();
    if (manager.ReadWritePath().empty()) throw ResFrameworkException("Read-write path is invalid.");
    const std::optional<std::string> path = UpdateFiles::Join(manager.ReadWritePath(), ResourceManager::RemoteVersionListFileName);
    if (!path || !Engine::File::Exists(*path)) return CheckVersionListResult::NeedUpdate;

    UpdatableVersionList header;
    try {
        const auto& serializer = manager.GetUpdatableVersionListSerializer();
        if (!serializer) return CheckVersionListResult::NeedUpdate;
        Engine::FileStream stream(*path, Engine::FileMode::Open, Engine::FileAccess::Read);
        const bool read = serializer->TryGetHeader(stream, header);
        stream.Close();
        if (!read) return CheckVersionListResult::NeedUpdate;
    } catch (const std::exception&) {
        // A list that cannot be read is an outdated list.
        return CheckVersionListResult::NeedUpdate;
    }
    if (latestApplicableGameVersion && *latestApplicableGameVersion != header.ApplicableGameVersion())
        return CheckVersionListResult::NeedUpdate;

    if (manager.UpdateCheckMode() == ResourceUpdateMode::IgnoreVersion)
        return header.InternalResourceVersion() != latestInternalResourceVersion ? CheckVersionListResult::NeedUpdate
                                                                                 : CheckVersionListResult::Updated;
    const std::optional<int32_t> local = UpdateFiles::ParseInt32(header.InternalResourceVersion());
    const std::optional<int32_t> latest = UpdateFiles::ParseInt32(latestInternalResourceVersion);
    return local && latest && *local < *latest ? CheckVersionListResult::NeedUpdate : CheckVersionListResult::Updated;
}

void VersionListProcessor::UpdateVersionList(int32_t versionListLength, int32_t versionListHashCode,
                                             int32_t versionListZipLength, int32_t versionListZipHashCode) {
    if (!m_DownloadManager) throw ResFrameworkException("You must set download manager first.");
    // Two fetches would share the download path and be checked against one set of values.
    if (m_UpdatingSerialId != 0 && !FetchRunning()) m_UpdatingSerialId = 0;
    if (m_UpdatingSerialId != 0) throw ResFrameworkException("There is already a version list being updated.");
    ResourceManager& manager = m_Owner.GetResourceManager();
    if (manager.ReadWritePath().empty()) throw ResFrameworkException("Read-write path is invalid.");
    m_VersionListLength = versionListLength;
    m_VersionListHashCode = versionListHashCode;
    m_VersionListZipLength = versionListZipLength;
    m_VersionListZipHashCode = versionListZipHashCode;
    m_VersionListPath = *UpdateFiles::Join(manager.ReadWritePath(), ResourceManager::RemoteVersionListFileName);
    const std::string downloadUri =
        UpdateFiles::RemoteJoin(manager.UpdatePrefixUri(), GetRemoteVersionListName(m_VersionListHashCode));
    m_UpdatingSerialId = m_DownloadManager->AddDownload(GetDownloadingPath(m_VersionListPath), downloadUri,
                                                        ResFrameworkUserData(this));
}

bool VersionListProcessor::FetchRunning() const {
    if (!m_DownloadManager || m_UpdatingSerialId == 0) return false;
    for (const TaskInfo& task : m_DownloadManager->GetAllDownloadInfos())
        if (task.SerialId == m_UpdatingSerialId) return true;
    return false;
}

bool VersionListProcessor::IsMine(const ResFrameworkUserData& userData) const {
    const auto* self = std::any_cast<VersionListProcessor*>(&userData);
    return self != nullptr && *self == this;
}

void VersionListProcessor::Fail(const std::string& downloadPath, const std::string& downloadUri,
                                const std::string& errorMessage) {
    // The list in place stays: only the fetched file is dropped.
    UpdateFiles::TryDelete(downloadPath);
    VersionListUpdateFailure.Invoke(downloadUri, errorMessage);
}

void VersionListProcessor::OnDownloadSuccess(const ResFrameworkObject&, const Download::DownloadSuccessEventArgs& e) {
    if (!IsMine(e.UserData())) return;
    m_UpdatingSerialId = 0;
    const std::string downloadPath = e.DownloadPath();
    const std::string downloadUri = e.DownloadUri();
    std::string failure;
    {
        std::unique_ptr<Engine::FileStream> file;
        try {
            file = std::make_unique<Engine::FileStream>(downloadPath, Engine::FileMode::Open, Engine::FileAccess::ReadWrite);
        } catch (const std::exception& ex) {
            failure = UpdateFiles::MessageOf(ex);
        }
        if (file && file->Length() != m_VersionListZipLength) {
            failure = Utility::Text::Format("Latest version list zip length error, need '{0}', downloaded '{1}'.",
                                            m_VersionListZipLength, file->Length());
        }
        if (file && failure.empty()) {
            file->SetPosition(0);
            const int32_t zipHashCode = Utility::Verifier::GetCrc32(file.get());
            if (zipHashCode != m_VersionListZipHashCode)
                failure = Utility::Text::Format("Latest version list zip hash code error, need '{0}', downloaded '{1}'.",
                                                m_VersionListZipHashCode, zipHashCode);
        }
        if (file && failure.empty()) {
            Engine::MemoryStream& buffer = m_Owner.DecompressCachedStream();
            buffer.SetPosition(0);
            buffer.SetLength(0);
            EmptyAfter empty{buffer};
            try {
                file->SetPosition(0);
                // The expected length bounds the unpacking: a small file cannot unpack into gigabytes.
                if (!Utility::ZipUtil::Decompress(file.get(), &buffer, std::max<int64_t>(0, m_VersionListLength))) {
                    failure = Utility::Text::Format("Unable to decompress latest version list '{0}'.", downloadPath);
                } else if (buffer.Length() != m_VersionListLength) {
                    failure = Utility::Text::Format("Latest version list length error, need '{0}', downloaded '{1}'.",
                                                    m_VersionListLength, buffer.Length());
                } else {
                    const int32_t hashCode = Utility::Verifier::GetCrc32(std::span<const uint8_t>(buffer.Data(), buffer.Size()));
                    if (hashCode != m_VersionListHashCode) {
                        failure = Utility::Text::Format("Latest version list hash code error, need '{0}', downloaded '{1}'.",
                                                        m_VersionListHashCode, hashCode);
                    } else {
                        file->SetLength(0);
                        file->SetPosition(0);
                        file->Write(buffer.Data(), buffer.Size());
                    }
                }
            } catch (const std::exception& ex) {
                failure = Utility::Text::Format("Unable to decompress latest version list '{0}' with error message '{1}'.",
                                                downloadPath, UpdateFiles::MessageOf(ex));
            }
        }
        if (file) file->Close();
    }
    if (failure.empty()) {
        try {
            // The checked list replaces the old one in one rename.
            Engine::File::Move(downloadPath, m_VersionListPath, true);
        } catch (const std::exception& ex) {
            failure = UpdateFiles::MessageOf(ex);
        }
    }
    if (!failure.empty()) {
        Fail(downloadPath, downloadUri, failure);
        return;
    }
    VersionListUpdateSuccess.Invoke(m_VersionListPath, downloadUri);
}

void VersionListProcessor::OnDownloadUpdate(const ResFrameworkObject&, const Download::DownloadUpdateEventArgs& e) {
    if (!IsMine(e.UserData())) return;
    // A body longer than the list can be is stopped as it arrives, never kept whole.
    if (e.CurrentLength() <= m_VersionListZipLength) return;
    const std::string downloadPath = e.DownloadPath();
    const std::string downloadUri = e.DownloadUri();
    const int32_t currentLength = e.CurrentLength();
    m_UpdatingSerialId = 0;
    m_DownloadManager->RemoveDownload(e.SerialId());
    UpdateFiles::TryDelete(Utility::Text::Format("{0}.dl", downloadPath));
    Fail(downloadPath, downloadUri,
         Utility::Text::Format("When download update, downloaded length is larger than zip length, need '{0}', downloaded '{1}'.",
                               m_VersionListZipLength, currentLength));
}

void VersionListProcessor::OnDownloadFailure(const ResFrameworkObject&, const Download::DownloadFailureEventArgs& e) {
    if (!IsMine(e.UserData())) return;
    m_UpdatingSerialId = 0;
    Fail(e.DownloadPath(), e.DownloadUri(), e.ErrorMessage());
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
