/*
 * Downloads changed resources, or takes them from a local resource pack, and puts them into the
 * read-write folder. Entries start in a candidate or a background table; UpdateResources,
 * UpdateResource and ApplyResources only fill queues, which Update works off frame by frame.
 * Downloads, pre-downloaded files and pack entries all go through VerifyFile, Place and
 * MarkUpdated, and the read-write list on disk follows with a delay. The resource check has to be
 * complete before any of the three operations is called, and a group update and a pack exclude
 * each other. Shutdown writes what is outstanding and ends the work.
 */
#include "resource/framework/update/ResourceUpdater.h"

#include <algorithm>
#include <map>

#include "engine/base/Exceptions.h"
#include "engine/io/File.h"
#include "engine/io/MemoryStream.h"
#include "engine/player/Application.h"
#include "engine/prefs/Prefs.h"
#include "resource/framework/core/GameHooks.h"
#include "resource/framework/resource/LoadResourceAgent.h"
#include "resource/framework/versionlist/LocalVersionList.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceEngine.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/framework/update/UpdatableResources.h"
#include "resource/framework/update/UpdateFiles.h"
#include "resource/framework/base/Utility.h"
#include "resource/framework/base/UtilityZipUtil.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace {

// Scope guard: VerifyFile can return at several points once the shared buffer holds unpacked
// bytes, and this empties the buffer on each of them.
struct EmptyAfter {
    Engine::MemoryStream& stream;
    ~EmptyAfter() {
        stream.SetPosition(0);
        stream.SetLength(0);
    }
};

// Gives a pooled event record back when the scope ends, also when a handler throws. It refers to
// the caller's pointer and moves out of it, so it has to be declared after that pointer.
template <typename T>
struct ReleaseAfter {
    std::shared_ptr<T>& e;
    ~ReleaseAfter() { ReferencePool::Release(std::move(e)); }
};

// Whether a resource is packed is derived from its figures: a length of 5000 with a zip length of
// 1000 is compressed, while equal lengths and equal hash codes mean the file is stored as it is.
// One differing pair is enough.
bool IsCompressed(int32_t length, int32_t hashCode, int32_t zipLength, int32_t zipHashCode) {
    return length != zipLength || hashCode != zipHashCode;
}

}  // namespace

ResourceUpdater::ResourceUpdater(UpdatableResources& owner)
    : m_Owner(&owner), m_CachedBytes(CachedBytesLength, 0) {
    // An empty read-write path leaves the list file name empty, and that switches list writing
    // off: the methods that write the list return early on it.
    const std::string& readWritePath = owner.GetResourceManager().ReadWritePath();
    if (!readWritePath.empty()) {
        m_ReadWriteVersionListFileName = *UpdateFiles::Join(readWritePath, ResourceManager::LocalVersionListFileName);
    }
}

// Closes an open pack and no more. Writing the list and unsubscribing from the download manager
// are done by Shutdown, which has to run first, as the manager's delegates point at this object.
ResourceUpdater::~ResourceUpdater() { CloseApplyingPack(); }

// ---- set-up and tables -----------------------------------------------------------------------------------

void ResourceUpdater::SetDownloadManager(std::shared_ptr<Download::IDownloadManager> downloadManager) {
    if (!downloadManager) throw ResFrameworkException("Download manager is invalid.");
    // A manager set before is unsubscribed first, or its events would go on changing the state
    // here. Passing the same manager again works too: its handlers are removed and added once
    // more, so no event is handled twice.
    if (m_DownloadManager) {
        m_DownloadManager->DownloadStart().Remove(Engine::MakeDelegate(this, &ResourceUpdater::OnDownloadStart));
        m_DownloadManager->DownloadUpdate().Remove(Engine::MakeDelegate(this, &ResourceUpdater::OnDownloadUpdate));
        m_DownloadManager->DownloadSuccess().Remove(Engine::MakeDelegate(this, &ResourceUpdater::OnDownloadSuccess));
        m_DownloadManager->DownloadFailure().Remove(Engine::MakeDelegate(this, &ResourceUpdater::OnDownloadFailure));
    }
    m_DownloadManager = std::move(downloadManager);
    m_DownloadManager->DownloadStart().Add(Engine::MakeDelegate(this, &ResourceUpdater::OnDownloadStart));
    m_DownloadManager->DownloadUpdate().Add(Engine::MakeDelegate(this, &ResourceUpdater::OnDownloadUpdate));
    m_DownloadManager->DownloadSuccess().Add(Engine::MakeDelegate(this, &ResourceUpdater::OnDownloadSuccess));
    m_DownloadManager->DownloadFailure().Add(Engine::MakeDelegate(this, &ResourceUpdater::OnDownloadFailure));
}

void ResourceUpdater::Shutdown() {
    // Files placed since the last write are on disk but not yet in the list; dropping them would make the next
    // run fetch them again.
    if (needGenerateReadWriteVersionList || m_PlacedSinceListWrite) {
        // Written before anything below is cleared: the list writer takes empty waiting and
        // candidate tables for a finished update, so clearing them first would record the remote
        // version for an update that was cut short. It also needs m_Owner, which is dropped last.
        needGenerateReadWriteVersionList = false;
        generateReadWriteVersionListTimer = 0;
        RealGenerateReadWriteVersionList();
    }
    if (m_DownloadManager) {
        m_DownloadManager->DownloadStart().Remove(Engine::MakeDelegate(this, &ResourceUpdater::OnDownloadStart));
        m_DownloadManager->DownloadUpdate().Remove(Engine::MakeDelegate(this, &ResourceUpdater::OnDownloadUpdate));
        m_DownloadManager->DownloadSuccess().Remove(Engine::MakeDelegate(this, &ResourceUpdater::OnDownloadSuccess));
        m_DownloadManager->DownloadFailure().Remove(Engine::MakeDelegate(this, &ResourceUpdater::OnDownloadFailure));
        m_DownloadManager.reset();
    }
    CloseApplyingPack();
    m_ApplyWaitingInfo.clear();
    m_UpdateWaitingInfo.clear();
    m_PreDownloadedInfo.clear();
    m_UpdateCandidateInfo = InfoTable();
    m_UpdateInBackgroundInfo = InfoTable();
    // m_Owner is nulled before the call, so a second Shutdown, even one made from within
    // OnUpdaterShutdown, does not notify again, and a late Update returns at once.
    UpdatableResources* owner = m_Owner;
    m_Owner = nullptr;
    if (owner) owner->OnUpdaterShutdown();
}

void ResourceUpdater::AddResourceUpdate(const ResourceName& resourceName, const std::string& fileSystemName,
                                        LoadType loadType, int32_t length, int32_t hashCode, int32_t zipLength,
                                        int32_t zipHashCode, const std::string& resourcePath) {
    m_UpdateCandidateInfo.set(resourceName, std::make_shared<UpdateInfo>(resourceName, fileSystemName, loadType, length,
                                                                         hashCode, zipLength, zipHashCode, resourcePath));
}

void ResourceUpdater::AddResourceUpdateInBackground(const ResourceName& resourceName, const std::string& fileSystemName,
                                                    LoadType loadType, int32_t length, int32_t hashCode,
                                                    int32_t zipLength, int32_t zipHashCode,
                                                    const std::string& resourcePath) {
    // A second entry for the same name throws before anything is stored, so the entry already
    // there stays as it was.
    if (m_UpdateInBackgroundInfo.contains(resourceName))
        throw Engine::ArgumentException("An item with the same key has already been added.");
    auto info = std::make_shared<UpdateInfo>(resourceName, fileSystemName, loadType, length, hashCode, zipLength,
                                             zipHashCode, resourcePath);
    // The mark stays with the entry after it leaves the background table, so OnDownloadSuccess
    // still knows that its size has to be reported to the owner.
    info->InBackground = true;
    m_UpdateInBackgroundInfo.set(resourceName, std::move(info));
}

void ResourceUpdater::AddResourceUpdateInBackground(const std::shared_ptr<ResourceInfo>& info) {
    if (!info || !m_Owner) return;
    const std::optional<std::string> path =
        UpdateFiles::Join(m_Owner->GetResourceManager().ReadWritePath(), info->GetResourceName().FullName());
    if (!path) return;
    AddResourceUpdateInBackground(info->GetResourceName(), info->FileSystemName(), info->GetLoadType(), info->Length(),
                                  info->HashCode(), info->ZipLength(), info->ZipHashCode(), *path);
}

bool ResourceUpdater::HasResourceUpdateInBackground(const ResourceName& resourceName) const {
    return m_UpdateInBackgroundInfo.contains(resourceName);
}

void ResourceUpdater::CheckResourceComplete(bool needGenerate) {
    m_CheckResourcesComplete = true;
    if (needGenerate) GenerateReadWriteVersionList();
}

void ResourceUpdater::GenerateReadWriteVersionList() {
    // Asks for a write and restarts the delay, so a burst of requests ends in one write. With
    // requests at 0 and 0.6 seconds, the list is written in the first frame after 1.6 seconds.
    needGenerateReadWriteVersionList = true;
    generateReadWriteVersionListTimer = 0;
}

// For callers that need the result at once instead of waiting for the timer in Update. A write
// already scheduled stays scheduled. False means no owner, no list file name or a failed write.
bool ResourceUpdater::WriteReadWriteVersionListNow() {
    if (!m_Owner || m_ReadWriteVersionListFileName.empty()) return false;
    RealGenerateReadWriteVersionList();
    return !m_ListWriteFailed;
}

void ResourceUpdater::MarkResourceUpdated(const ResourceName& resourceName) { m_UpdateInBackgroundInfo.erase(resourceName); }

void ResourceUpdater::MarkResourcePreDownloaded(const ResourceName& resourceName) {
    // Looks in the candidate table alone, so the mark has to be set after AddResourceUpdate and
    // before UpdateResources takes the entry out. UpdateResources sends marked entries to the
    // pre-downloaded queue when its group has no name.
    if (UpdateInfoPtr* info = m_UpdateCandidateInfo.get(resourceName)) {
        (*info)->IsPreDownloaded = true;
        return;
    }
    ResourceEngine::LogError("MarkResourcePreDownloaded failed: not found {0}, {1}", resourceName.FullName(),
                             resourceName.RawName());
}

void ResourceUpdater::CreateFileSystem(const ResourceName& resourceName) {
    if (!m_Owner) return;
    // Moves the loose file at the entry's resource path into its pack. The entry must still be in
    // the background table, since the pack name and the path come from there. The loose file is
    // deleted only after the pack reported a successful write.
    UpdateInfoPtr* found = m_UpdateInBackgroundInfo.get(resourceName);
    if (found == nullptr) {
        ResourceEngine::LogError("CreateFileSystem failed: not found {0}, {1}", resourceName.FullName(),
                                 resourceName.RawName());
        return;
    }
    const UpdateInfo& info = **found;
    if (!info.UseFileSystem()) return;
    const auto fileSystem = m_Owner->GetResourceManager().GetFileSystem(info.FileSystemName(), false);
    if (fileSystem->WriteFile(resourceName.FullName(), info.ResourcePath())) Engine::File::Delete(info.ResourcePath());
}

// The hash code is part of the file name, so contents with different hash codes get different
// URIs. Raw name ui/main, variant en and hash code 255 give ui/main.en.000000ff plus the default
// extension; without a variant, that part and its dot are left out. The resource's own extension
// is not used.
std::string ResourceUpdater::GetRemoteResourceName(const ResourceName& resourceName, int32_t hashCode) {
    if (!resourceName.Variant())
        return Utility::Text::Format("{0}.{1:x8}.{2}", resourceName.RawName(), hashCode, ResourceManager::DefaultExtension);
    return Utility::Text::Format("{0}.{1}.{2:x8}.{3}", resourceName.RawName(), *resourceName.Variant(), hashCode,
                                 ResourceManager::DefaultExtension);
}

// Put together on each call from the prefix the manager holds at that moment, so a retry after
// UpdatePrefixUriSwitcher picks up a changed prefix, which a stored URI would not.
std::string ResourceUpdater::RemoteUri(const UpdateInfo& info) const {
    return UpdateFiles::RemoteJoin(m_Owner ? m_Owner->GetResourceManager().UpdatePrefixUri() : std::string(),
                                   GetRemoteResourceName(info.GetResourceName(), info.HashCode()));
}

DownloadInfo ResourceUpdater::ToDownloadInfo(const UpdateInfo& info) const {
    DownloadInfo d;
    d.Length = info.Length();
    d.HashCode = info.HashCode();
    d.ZipLength = info.ZipLength();
    d.ZipHashCode = info.ZipHashCode();
    d.Url = RemoteUri(info);
    d.Path = info.ResourcePath();
    d.ResourceName = info.GetResourceName();
    return d;
}

std::vector<DownloadInfo> ResourceUpdater::GetUpdateResources() const {
    std::vector<DownloadInfo> result;
    for (const auto& [name, info] : m_UpdateCandidateInfo) result.push_back(ToDownloadInfo(*info));
    return result;
}

std::vector<DownloadInfo> ResourceUpdater::GetUpdateInBackgroundResources() const {
    std::vector<DownloadInfo> result;
    for (const auto& [name, info] : m_UpdateInBackgroundInfo) result.push_back(ToDownloadInfo(*info));
    return result;
}

// ---- operations ------------------------------------------------------------------------------------------

void ResourceUpdater::RequireCheckComplete() const {
    // Shared guard of UpdateResources and UpdateResource. The path of the pack doubles as its busy
    // flag: ApplyResources sets it and CloseApplyingPack empties it.
    if (!m_DownloadManager) throw ResFrameworkException("You must set download manager first.");
    if (!m_CheckResourcesComplete) throw ResFrameworkException("You must check resources complete first.");
    if (!m_ApplyingResourcePackPath.empty())
        throw ResFrameworkException(
            Utility::Text::Format("There is already a resource pack '{0}' being applied.", m_ApplyingResourcePackPath));
}

void ResourceUpdater::UpdateResources(const std::shared_ptr<ResourceGroup>& resourceGroup) {
    RequireCheckComplete();
    if (!resourceGroup) throw ResFrameworkException("Resource group is invalid.");
    if (m_UpdatingResourceGroup)
        throw ResFrameworkException(Utility::Text::Format("There is already a resource group '{0}' being updated.",
                                                          m_UpdatingResourceGroup->Name()));
    // A group without a name stands for all candidates. For a named group, names that are no
    // candidates have nothing to fetch and are passed over.
    if (resourceGroup->Name().empty()) {
        for (const auto& [name, info] : m_UpdateCandidateInfo)
            (info->IsPreDownloaded ? m_PreDownloadedInfo : m_UpdateWaitingInfo).push_back(info);
        m_UpdateCandidateInfo = InfoTable();
    } else {
        for (const ResourceName& name : resourceGroup->InternalGetResourceNames()) {
            UpdateInfoPtr* info = m_UpdateCandidateInfo.get(name);
            if (info == nullptr) continue;
            // Copied into the queue before the erase, since info points into the table and must
            // not be used after it.
            m_UpdateWaitingInfo.push_back(*info);
            m_UpdateCandidateInfo.erase(name);
        }
    }
    // Set even when nothing was queued, so that FinishPass still answers the call with a
    // completion event.
    m_UpdatingResourceGroup = resourceGroup;
    m_FailureFlag = false;
}

void ResourceUpdater::UpdateResource(const ResourceName& resourceName) {
    RequireCheckComplete();
    UpdateInfoPtr* info = m_UpdateInBackgroundInfo.get(resourceName);
    // Unknown names are ignored, so a repeated call for a resource already queued does nothing. No
    // group is set: such a download alone leads to no ResourceUpdateComplete, though a group pass
    // running at the time waits for it too.
    if (info == nullptr) return;
    ResourceEngine::EngineWarning(
        Utility::Text::Format("UpdateResource: {0}, {1}", resourceName.FullName(), resourceName.RawName()));
    m_UpdateWaitingInfo.push_back(*info);
    m_UpdateInBackgroundInfo.erase(resourceName);
}

// ---- per frame -------------------------------------------------------------------------------------------

void ResourceUpdater::Update(float elapseSeconds, float realElapseSeconds) {
    (void)realElapseSeconds;
    // The order of the stages is fixed: the due list write, one pre-downloaded file, pack entries,
    // one new download, then the end of the pass. A stage after the list write returns when it has
    // work, so the later ones wait for it.
    if (!m_Owner) return;
    m_GameTime += elapseSeconds;

    if (needGenerateReadWriteVersionList) {
        generateReadWriteVersionListTimer += elapseSeconds;
        if (generateReadWriteVersionListTimer > 1.0f) {
            needGenerateReadWriteVersionList = false;
            generateReadWriteVersionListTimer = 0;
            RealGenerateReadWriteVersionList();
        }
    }

    if (!m_PreDownloadedInfo.empty()) {
        // One file per frame, since each is copied, checked and perhaps unpacked right here. This
        // comes before the network and pause check, so it goes on without a connection.
        UpdateInfoPtr info = std::move(m_PreDownloadedInfo.back());
        m_PreDownloadedInfo.pop_back();
        const std::optional<std::string> preDownloaded = UpdateFiles::Join(
            m_Owner->GetResourceManager().PreDownloadPrefixUri(),
            Utility::Text::Format("{0:x8}.{1}", info->ZipHashCode(), ResourceManager::DefaultExtension));
        if (preDownloaded && !m_Owner->GetResourceManager().PreDownloadPrefixUri().empty() &&
            Engine::File::Exists(*preDownloaded)) {
            const std::string downloadPath = UpdateFiles::DownloadingPath(info->ResourcePath());
            try {
                // The work is done on a copy at the staging path, because VerifyFile may rewrite
                // the file and Place moves or deletes it. The pre-downloaded original stays.
                UpdateFiles::TryDelete(downloadPath);
                UpdateFiles::EnsureDirectoryOf(downloadPath);
                Engine::File::Copy(*preDownloaded, downloadPath, true);
            } catch (const std::exception&) {
                // A copy that fails is fetched instead.
                m_UpdateWaitingInfo.push_back(std::move(info));
                return;
            }
            // Plays a download through the normal handlers, with -1 as serial id since the
            // download manager has no part in it. The count has to go up before OnDownloadSuccess,
            // which lowers it again both on success and through Fail. A file that does not pass
            // the checks is treated like any failed download.
            const ResFrameworkUserData userData(info);
            auto start = Download::DownloadStartEventArgs::Create(-1, downloadPath, *preDownloaded, info->ZipLength(), userData);
            ReleaseAfter<Download::DownloadStartEventArgs> releaseStart{start};
            OnDownloadStart(ResFrameworkObject(), *start);
            ++m_UpdatingCount;
            auto success = Download::DownloadSuccessEventArgs::Create(-1, downloadPath, *preDownloaded, info->ZipLength(), userData);
            ReleaseAfter<Download::DownloadSuccessEventArgs> releaseSuccess{success};
            OnDownloadSuccess(ResFrameworkObject(), *success);
        } else {
            m_UpdateWaitingInfo.push_back(std::move(info));
        }
        return;
    }

    // Holds back pack entries and the end of a pass as well as new downloads. Downloads already
    // handed to the manager are not stopped here.
    if (Engine::Application::InternetReachability() == Engine::NetworkReachability::NotReachable || m_Pause) return;
    if (m_FailureFlag) {
        // After a resource ran out of attempts, nothing new starts for two seconds. The frame that
        // clears the flag still returns: with a failure at 10.0, the frame at 12.0 clears it and
        // the next one goes on.
        if (m_GameTime - m_FailureFlagTime >= 2.0) m_FailureFlag = false;
        return;
    }

    if (m_ApplyingResourcePackStream) {
        while (m_ApplyNext < m_ApplyWaitingInfo.size()) {
            // Copied out, because handlers run inside ApplyResource and a reference would dangle
            // if one of them led to the vector being cleared. The index moves on first, which lets
            // ApplyResource recognise the last entry.
            const ApplyInfo info = m_ApplyWaitingInfo[m_ApplyNext++];
            if (ApplyResource(info)) return;
        }
        // Path and result are read before the pack is closed, which empties the path. Closing
        // comes before the event, so a handler can start the next pack or a group update.
        const std::string path = m_ApplyingResourcePackPath;
        const bool result = !m_ApplyFailed;
        std::fill(m_CachedBytes.begin(), m_CachedBytes.end(), 0);
        CloseApplyingPack();
        ResourceApplyComplete.Invoke(path, result, m_UpdateCandidateInfo.empty());
        return;
    }

    if (!m_UpdateWaitingInfo.empty()) {
        // At most one download is started per frame, and only when an agent is free. The return
        // also keeps FinishPass from running while entries wait.
        if (m_DownloadManager && m_DownloadManager->FreeAgentCount() > 0) StartDownload();
        return;
    }

    // A download still running could fail and be queued again, so the pass ends only when the
    // count is down to zero.
    if (m_UpdatingResourceGroup && m_UpdatingCount <= 0) FinishPass();
}

void ResourceUpdater::StartDownload() {
    // Taken from the back, so the entry queued last, such as one just put back by Fail, goes
    // first. The pointer travels along as user data and keeps the entry alive while it is in no
    // table or queue; InfoOf gets it back in the events.
    UpdateInfoPtr info = std::move(m_UpdateWaitingInfo.back());
    m_UpdateWaitingInfo.pop_back();
    const std::string downloadUri = RemoteUri(*info);
    if (GameHooks::OnAddDownload) GameHooks::OnAddDownload(info->GetResourceName().RawName(), info->ZipLength());
    m_DownloadManager->AddDownload(UpdateFiles::DownloadingPath(info->ResourcePath()), downloadUri, ResFrameworkUserData(info));
    ++m_UpdatingCount;
}

int32_t ResourceUpdater::PassCandidateCount(int64_t* zipLength) const {
    // Only the group being updated counts: candidates of other groups are not this pass's failures.
    int32_t count = 0;
    // Summed in 64 bits, as three files of 1,000,000,000 bytes already exceed the 32-bit limit of
    // 2,147,483,647. The caller must have a group set.
    int64_t sum = 0;
    const bool all = m_UpdatingResourceGroup->Name().empty();
    for (const auto& [name, info] : m_UpdateCandidateInfo) {
        if (!all && !m_UpdatingResourceGroup->HasResource(name)) continue;
        ++count;
        sum += info->ZipLength();
    }
    if (zipLength) *zipLength = sum;
    return count;
}

void ResourceUpdater::PushCandidatesOfPass() {
    const bool all = m_UpdatingResourceGroup->Name().empty();
    // Names are collected first and erased after the loop, because erasing inside it would disturb
    // the iteration over the same table.
    std::vector<ResourceName> taken;
    for (const auto& [name, info] : m_UpdateCandidateInfo) {
        if (!all && !m_UpdatingResourceGroup->HasResource(name)) continue;
        m_UpdateWaitingInfo.push_back(info);
        taken.push_back(name);
    }
    for (const ResourceName& name : taken) m_UpdateCandidateInfo.erase(name);
}

void ResourceUpdater::FinishPass() {
    int64_t fileSize = 0;
    const int32_t fileCount = PassCandidateCount(&fileSize);
    if (fileCount == 0) {
        // Every call is answered: the group is let go and the completion raised each time.
        std::shared_ptr<ResourceGroup> group = std::move(m_UpdatingResourceGroup);
        m_UpdatingResourceGroup.reset();
        m_WaitingRetry = false;
        m_AllowRetry = false;
        // Raised after the group and both retry flags are cleared, so a handler may call
        // UpdateResources again without the exception for a group already being updated.
        ResourceUpdateComplete.Invoke(group, !m_FailureFlag, true);
        return;
    }
    // For a file that keeps failing, m_RetryAllCount goes from 0 to 1 and the file is queued again
    // without asking. At the next end of the pass ResourceUpdateWaitingRetry is raised with 1, and
    // once m_AllowRetry is set the count becomes 2 and the file is queued again.
    if (m_RetryAllCount == 0) {
        if (UpdatePrefixUriSwitcher) UpdatePrefixUriSwitcher();
        m_RetryAllCount = 1;
        PushCandidatesOfPass();
        return;
    }
    if (!m_AllowRetry) {
        // FinishPass is called frame after frame while the pass waits for consent; m_WaitingRetry
        // keeps the event to a single one.
        if (!m_WaitingRetry) {
            m_WaitingRetry = true;
            ResourceUpdateWaitingRetry.Invoke(m_UpdatingResourceGroup, m_RetryAllCount, fileCount, fileSize);
        }
        return;
    }
    if (UpdatePrefixUriSwitcher) UpdatePrefixUriSwitcher();
    ++m_RetryAllCount;
    PushCandidatesOfPass();
    m_WaitingRetry = false;
    m_AllowRetry = false;
}

// ---- download events -------------------------------------------------------------------------------------

ResourceUpdater::UpdateInfoPtr ResourceUpdater::InfoOf(const ResFrameworkUserData& userData) {
    // The pointer form of any_cast gives null for user data of another type instead of throwing,
    // so the handlers can ignore events of downloads that were not started here.
    if (const auto* info = std::any_cast<UpdateInfoPtr>(&userData)) return *info;
    return nullptr;
}

void ResourceUpdater::OnDownloadStart(const ResFrameworkObject&, const Download::DownloadStartEventArgs& e) {
    const UpdateInfoPtr info = InfoOf(e.UserData());
    if (!info) return;
    ResourceUpdateStart.Invoke(info->GetResourceName(), info->ResourcePath(), e.DownloadUri(), e.CurrentLength(),
                               info->ZipLength(), info->RetryCount());
}

void ResourceUpdater::OnDownloadUpdate(const ResFrameworkObject&, const Download::DownloadUpdateEventArgs& e) {
    const UpdateInfoPtr info = InfoOf(e.UserData());
    if (!info) return;
    // More bytes than the packed size cannot become a valid file, so the download is stopped
    // early. With a zip length of 1000, a current length of 1000 passes and 1001 fails.
    if (e.CurrentLength() > info->ZipLength()) {
        const std::string downloadPath = e.DownloadPath();
        const std::string downloadUri = e.DownloadUri();
        const int32_t currentLength = e.CurrentLength();
        m_DownloadManager->RemoveDownload(e.SerialId());
        UpdateFiles::TryDelete(Utility::Text::Format("{0}.dl", downloadPath));
        Fail(info, downloadPath, downloadUri,
             Utility::Text::Format("When download update, downloaded length is larger than zip length, need '{0}', downloaded '{1}'.",
                                   info->ZipLength(), currentLength));
        return;
    }
    ResourceUpdateChanged.Invoke(info->GetResourceName(), info->ResourcePath(), e.DownloadUri(), e.CurrentLength(),
                                 info->ZipLength());
}

void ResourceUpdater::OnDownloadFailure(const ResFrameworkObject&, const Download::DownloadFailureEventArgs& e) {
    const UpdateInfoPtr info = InfoOf(e.UserData());
    if (!info) return;
    Fail(info, e.DownloadPath(), e.DownloadUri(), e.ErrorMessage());
}

// Common end of a failed attempt, whether the transfer, the size or the check was at fault. If
// MaxAttemptCount were 3, failures 1 and 2 would put the entry back into the waiting queue and the
// third would move it to the candidate table, background entries included. m_UpdateRetryCount is
// just passed on to the handlers.
void ResourceUpdater::Fail(const UpdateInfoPtr& info, const std::string& downloadPath, const std::string& downloadUri,
                           const std::string& errorMessage) {
    // Never the target: only the fetched file is dropped, so a good copy in place stays.
    UpdateFiles::TryDelete(downloadPath);
    if (m_UpdatingCount > 0) --m_UpdatingCount;
    info->SetRetryCount(info->RetryCount() + 1);
    const ResourceName& name = info->GetResourceName();
    ResourceUpdateFailure.Invoke(name, downloadUri, info->RetryCount(), m_UpdateRetryCount, errorMessage);
    if (info->RetryCount() < MaxAttemptCount) {
        ResourceEngine::LogWarning("OnDownloadFailure {0} RetryCount = {1}\n{2}", name.FullName(), info->RetryCount(),
                                   errorMessage);
        m_UpdateWaitingInfo.push_back(info);
    } else {
        ResourceEngine::LogError("OnDownloadError {0}\n{1}", name.FullName(), errorMessage);
        m_FailureFlag = true;
        m_FailureFlagTime = m_GameTime;
        // Back to zero, so that a later pass gives the entry its full number of attempts. Being in
        // the candidate table is what lets FinishPass find it.
        info->SetRetryCount(0);
        m_UpdateCandidateInfo.set(name, info);
    }
    if (GameHooks::OnDownloadFailed) GameHooks::OnDownloadFailed(name.RawName());
}

// An empty result means the file is good, otherwise it is the error text. On success a compressed
// file has been replaced by its unpacked bytes in place, which is why it is opened for writing and
// cannot be checked a second time with the same figures. The tests run in the order packed length,
// packed CRC, unpacking, unpacked length and unpacked hash, so a wrong size costs no reading.
std::string ResourceUpdater::VerifyFile(const std::string& path, LoadType loadType, int32_t length, int32_t hashCode,
                                        int32_t zipLength, int32_t zipHashCode, Engine::MemoryStream& buffer,
                                        bool applied) {
    const char* got = applied ? "applied" : "downloaded";
    std::unique_ptr<Engine::FileStream> file;
    try {
        file = std::make_unique<Engine::FileStream>(path, Engine::FileMode::Open, Engine::FileAccess::ReadWrite);
    } catch (const std::exception& e) {
        return UpdateFiles::MessageOf(e);
    }
    // Closes the file on every return, so that Place can move or delete it afterwards. An
    // exception from Close is swallowed, because one leaving a destructor would end the program.
    struct CloseAfter {
        Engine::FileStream& f;
        ~CloseAfter() {
            try {
                f.Close();
            } catch (const std::exception&) {
            }
        }
    } closeAfter{*file};

    if (file->Length() != zipLength)
        return Utility::Text::Format(std::string("Resource zip length error, need '{0}', ") + got + " '{1}'.", zipLength,
                                     file->Length());
    // For a file stored as it is, the two hash codes are equal, so the single hash test at the end
    // covers it.
    if (IsCompressed(length, hashCode, zipLength, zipHashCode)) {
        file->SetPosition(0);
        const int32_t actualZipHashCode = Utility::Verifier::GetCrc32(file.get());
        if (actualZipHashCode != zipHashCode)
            return Utility::Text::Format(std::string("Resource zip hash code error, need '{0}', ") + got + " '{1}'.",
                                         zipHashCode, actualZipHashCode);
        buffer.SetPosition(0);
        buffer.SetLength(0);
        EmptyAfter empty{buffer};
        try {
            file->SetPosition(0);
            if (!Utility::ZipUtil::Decompress(file.get(), &buffer, std::max<int64_t>(0, length)))
                return Utility::Text::Format("Unable to decompress resource '{0}'.", path);
        } catch (const std::exception& e) {
            return Utility::Text::Format("Unable to decompress resource '{0}' with error message '{1}'.", path,
                                         UpdateFiles::MessageOf(e));
        }
        if (buffer.Length() != length)
            return Utility::Text::Format(std::string("Resource length error, need '{0}', ") + got + " '{1}'.", length,
                                         buffer.Length());
        // The unpacked bytes are checked too: a gzip stream can be whole and still carry the wrong file.
        buffer.SetPosition(0);
        const int32_t actualHashCode = UpdateFiles::GetResourceHashCode(buffer, loadType, hashCode);
        if (actualHashCode != hashCode)
            return Utility::Text::Format(std::string("Resource hash code error, need '{0}', ") + got + " '{1}'.", hashCode,
                                         actualHashCode);
        // Written over the packed bytes and cut to length afterwards: emptying the file first would make the
        // file system drop its pages and, on some, force them to disk at close.
        file->SetPosition(0);
        file->Write(buffer.Data(), buffer.Size());
        // The cut matters when the unpacked data is smaller: 1000 packed and 940 unpacked bytes
        // would leave 60 old bytes at the end. Larger data covers all the old bytes and extends
        // the file.
        if (static_cast<int64_t>(buffer.Size()) < zipLength) file->SetLength(static_cast<int64_t>(buffer.Size()));
        return std::string();
    }
    file->SetPosition(0);
    const int32_t actualHashCode = UpdateFiles::GetResourceHashCode(*file, loadType, hashCode);
    if (actualHashCode != hashCode)
        return Utility::Text::Format(std::string("Resource hash code error, need '{0}', ") + got + " '{1}'.", hashCode,
                                     actualHashCode);
    return std::string();
}

// Follows VerifyFile and reports in the same way, with an empty text for success. With a pack name
// the bytes go into that pack; without one the staging file itself becomes the resource file.
std::string ResourceUpdater::Place(const std::string& verifiedPath, const ResourceName& resourceName,
                                   const std::string& fileSystemName, const std::string& resourcePath) {
    if (!fileSystemName.empty()) {
        std::string failure;
        try {
            const auto fileSystem = m_Owner->GetResourceManager().GetFileSystem(fileSystemName, false);
            if (!fileSystem->WriteFile(resourceName.FullName(), verifiedPath))
                failure = Utility::Text::Format("Write resource to file system '{0}' error.", fileSystem->FullPath());
        } catch (const std::exception& e) {
            failure = UpdateFiles::MessageOf(e);
        }
        UpdateFiles::TryDelete(verifiedPath);
        UpdateFiles::TryDelete(resourcePath);
        return failure;
    }
    try {
        // The verified file replaces the target in one rename.
        Engine::File::Move(verifiedPath, resourcePath, true);
    } catch (const std::exception& e) {
        return UpdateFiles::MessageOf(e);
    }
    return std::string();
}

// Makes the new copy known in memory, while the list on disk follows later. The file must have
// been placed before, since MarkReady and the table entry announce it as usable.
void ResourceUpdater::MarkUpdated(const ResourceName& resourceName, const std::string& fileSystemName, LoadType loadType,
                                  int32_t length, int32_t hashCode) {
    ResourceManager& manager = m_Owner->GetResourceManager();
    if (const std::shared_ptr<ResourceInfo> info = manager.GetResourceInfo(resourceName)) {
        info->MarkReady();
        // Until now the resource was taken from the read-only storage. Without dropping the
        // remembered path, later loads could still go to the old copy.
        if (info->StorageInReadOnly()) {
            info->SetStorageInReadOnly(false);
            LoadResourceAgent::ForgetResourcePath(resourceName.Name());
        }
    }
    if (const std::shared_ptr<ReadWriteResourceTable>& table = manager.ReadWriteResourceInfos()) {
        std::lock_guard<std::mutex> lock(table->Lock);
        table->Infos[resourceName] = ReadWriteResourceInfo(fileSystemName, loadType, length, hashCode);
    }
    m_PlacedSinceListWrite = true;
}

// Ties list writes to the amount of data placed, not to the number of files. With a threshold of
// 1000 and files of 400 bytes the total goes 400, 800, 1200; the third file requests a write and
// the total starts again at 0. With force the threshold does not matter.
void ResourceUpdater::AddGeneratedLength(int64_t zipLength, bool force) {
    m_CurrentGenerateReadWriteVersionListLength += zipLength;
    if (force || m_CurrentGenerateReadWriteVersionListLength >= m_GenerateReadWriteVersionListLength) {
        m_CurrentGenerateReadWriteVersionListLength = 0;
        GenerateReadWriteVersionList();
    }
}

void ResourceUpdater::OnDownloadSuccess(const ResFrameworkObject&, const Download::DownloadSuccessEventArgs& e) {
    const UpdateInfoPtr info = InfoOf(e.UserData());
    if (!info || !m_Owner) return;
    const std::string downloadPath = e.DownloadPath();
    const std::string downloadUri = e.DownloadUri();
    std::string failure = VerifyFile(downloadPath, info->GetLoadType(), info->Length(), info->HashCode(),
                                     info->ZipLength(), info->ZipHashCode(), m_Owner->DecompressCachedStream(), false);
    if (failure.empty()) failure = Place(downloadPath, info->GetResourceName(), info->FileSystemName(), info->ResourcePath());
    if (!failure.empty()) {
        Fail(info, downloadPath, downloadUri, failure);
        return;
    }
    // Lowered before AddGeneratedLength is called, so that the last running download sees zero
    // there and forces a list write.
    if (m_UpdatingCount > 0) --m_UpdatingCount;
    MarkUpdated(info->GetResourceName(), info->FileSystemName(), info->GetLoadType(), info->Length(), info->HashCode());
    AddGeneratedLength(info->ZipLength(), m_UpdatingCount <= 0);
    // Drops a background entry under the same name, which could otherwise fetch the resource a
    // second time.
    MarkResourceUpdated(info->GetResourceName());
    if (info->InBackground) m_Owner->AddDownloadedUnpackedSize(info->ZipLength());
    ResourceUpdateSuccess.Invoke(info->GetResourceName(), info->ResourcePath(), downloadUri, info->Length(),
                                 info->ZipLength());
    if (GameHooks::OnDownloadSuccess) GameHooks::OnDownloadSuccess(info->GetResourceName().RawName());
}

// ---- resource packs --------------------------------------------------------------------------------------

void ResourceUpdater::ApplyResources(const std::string& resourcePackPath) {
    if (!m_CheckResourcesComplete) throw ResFrameworkException("You must check resources complete first.");
    if (!m_ApplyingResourcePackPath.empty())
        throw ResFrameworkException(
            Utility::Text::Format("There is already a resource pack '{0}' being applied.", m_ApplyingResourcePackPath));
    // A pack and a group update both draw on the candidate table, so they must not run together.
    // The download manager is not asked for here, since a pack is a local file.
    if (m_UpdatingResourceGroup)
        throw ResFrameworkException(Utility::Text::Format("There is already a resource group '{0}' being updated.",
                                                          m_UpdatingResourceGroup->Name()));
    ResourceManager& manager = m_Owner->GetResourceManager();
    auto stream = std::make_unique<Engine::FileStream>(resourcePackPath, Engine::FileMode::Open, Engine::FileAccess::Read);
    ResourcePackVersionList list;
    // An exception leaves an empty list, so callers get the one error below and not whatever the
    // serializer threw.
    try {
        const auto& serializer = manager.GetResourcePackVersionListSerializer();
        if (serializer) list = serializer->Deserialize(*stream);
    } catch (const std::exception&) {
        list = ResourcePackVersionList();
    }
    if (!list.IsValid()) throw ResFrameworkException("Deserialize resource pack version list failure.");
    stream = std::make_unique<Engine::FileStream>(resourcePackPath, Engine::FileMode::Open, Engine::FileAccess::Read);
    // The data has to fill the rest of the file exactly: with an offset of 64 and a length of 936
    // the pack must be 1000 bytes long. A pack that was cut off is refused before any resource is
    // touched.
    if (list.Offset() < 0 || list.Length() < 0 || list.Offset() + list.Length() != stream->Length())
        throw ResFrameworkException("Resource pack length is invalid.");
    // Members change only from here on, after the pack has passed its checks, so a refused pack
    // leaves the updater as it was.
    m_ApplyingResourcePackStream = std::move(stream);
    m_ApplyingResourcePackPath = resourcePackPath;
    m_ApplyingResourcePackDataOffset = list.Offset();
    m_ApplyingResourcePackDataLength = list.Length();
    m_ApplyingResourcePackStream->SetPosition(list.Offset());
    m_FailureFlag = false;
    m_ApplyFailed = false;
    m_ApplyWaitingInfo.clear();
    m_ApplyNext = 0;
    for (const auto& r : list.GetResources()) {
        const ResourceName name(r.Name(), r.RawName(), r.Variant(), r.Extension().value_or(ResourceManager::DefaultExtension));
        const UpdateInfoPtr* candidate = m_UpdateCandidateInfo.get(name);
        if (candidate == nullptr) continue;
        const UpdateInfo& c = **candidate;
        // An entry is used when load type, length and hash code match the candidate; one with hash
        // code 255 against 256 is passed over without an error. The zip figures are not compared
        // and are taken from the pack, which may be compressed differently from the remote file.
        // Pack name and target path come from the candidate.
        if (c.GetLoadType() != static_cast<LoadType>(r.LoadType()) || c.Length() != r.Length() || c.HashCode() != r.HashCode())
            continue;
        m_ApplyWaitingInfo.push_back(ApplyInfo{name, c.FileSystemName(), c.GetLoadType(), r.Offset(), r.Length(),
                                               r.HashCode(), r.ZipLength(), r.ZipHashCode(), c.ResourcePath()});
    }
}

// Can be called with no pack open, as Shutdown and the destructor may do. Errors from Close are
// dropped, since none may leave a destructor. Emptying the path lifts the block on new packs and
// updates.
void ResourceUpdater::CloseApplyingPack() {
    if (m_ApplyingResourcePackStream) {
        try {
            m_ApplyingResourcePackStream->Close();
        } catch (const std::exception&) {
        }
        m_ApplyingResourcePackStream.reset();
    }
    m_ApplyingResourcePackPath.clear();
    m_ApplyWaitingInfo.clear();
    m_ApplyNext = 0;
}

// Copies one entry to a staging file, then checks and places it like a download. True asks Update
// to end the frame because a list write was requested; false lets it go on with the next entry.
bool ResourceUpdater::ApplyResource(const ApplyInfo& info) {
    const std::string packPath = m_ApplyingResourcePackPath;
    const std::string stagingPath = UpdateFiles::DownloadingPath(info.m_ResourcePath);
    // A failed entry does not stop the pack. Its candidate stays in the table, where a group
    // update can still fetch it, and m_ApplyFailed turns the final result to false.
    auto failApply = [&](const std::string& message) {
        UpdateFiles::TryDelete(stagingPath);
        m_ApplyFailed = true;
        ResourceApplyFailure.Invoke(info.m_ResourceName, packPath, message);
        return false;
    };
    // An entry must lie inside the pack's data: a list cannot make the apply read past it or elsewhere.
    if (info.m_Offset < 0 || info.m_ZipLength < 0 || info.m_Offset > m_ApplyingResourcePackDataLength ||
        info.m_ZipLength > m_ApplyingResourcePackDataLength - info.m_Offset)
        return failApply(Utility::Text::Format("Resource '{0}' lies outside the data of resource pack '{1}'.",
                                               info.m_ResourceName.FullName(), packPath));
    try {
        UpdateFiles::EnsureDirectoryOf(stagingPath);
        Engine::FileStream out(stagingPath, Engine::FileMode::Create, Engine::FileAccess::Write);
        // Entry offsets count from the start of the pack's data: with the data at 64 and an offset
        // of 100, reading starts at byte 164.
        int64_t position = m_ApplyingResourcePackDataOffset + info.m_Offset;
        int64_t left = info.m_ZipLength;
        while (left > 0) {
            // With a buffer of 4096 bytes, an entry of 10000 would be copied in pieces of 4096,
            // 4096 and 1808.
            const size_t want = static_cast<size_t>(std::min<int64_t>(left, CachedBytesLength));
            const size_t got = m_ApplyingResourcePackStream->ReadAt(position, m_CachedBytes.data(), want);
            // A pack that ends early leaves the staging file short, and the length test in
            // VerifyFile then reports it.
            if (got == 0) break;
            out.Write(m_CachedBytes.data(), got);
            position += static_cast<int64_t>(got);
            left -= static_cast<int64_t>(got);
        }
        out.Close();
    } catch (const std::exception& e) {
        return failApply(UpdateFiles::MessageOf(e));
    }
    std::string failure = VerifyFile(stagingPath, info.m_LoadType, info.m_Length, info.m_HashCode, info.m_ZipLength,
                                     info.m_ZipHashCode, m_Owner->DecompressCachedStream(), true);
    if (failure.empty()) failure = Place(stagingPath, info.m_ResourceName, info.m_FileSystemName, info.m_ResourcePath);
    if (!failure.empty()) return failApply(failure);

    m_UpdateCandidateInfo.erase(info.m_ResourceName);
    MarkUpdated(info.m_ResourceName, info.m_FileSystemName, info.m_LoadType, info.m_Length, info.m_HashCode);
    ResourceApplySuccess.Invoke(info.m_ResourceName, info.m_ResourcePath, packPath, info.m_Length, info.m_ZipLength);
    // Removes what an unfinished download of the same resource may have left beside the target or
    // the staging file.
    UpdateFiles::TryDelete(Utility::Text::Format("{0}.dl", info.m_ResourcePath));
    UpdateFiles::TryDelete(Utility::Text::Format("{0}.dl", stagingPath));
    m_CurrentGenerateReadWriteVersionListLength += info.m_ZipLength;
    // The last entry requests a write whatever the total is; before that the byte threshold
    // decides, as in AddGeneratedLength.
    if (m_ApplyNext >= m_ApplyWaitingInfo.size() ||
        m_CurrentGenerateReadWriteVersionListLength >= m_GenerateReadWriteVersionListLength) {
        m_CurrentGenerateReadWriteVersionListLength = 0;
        GenerateReadWriteVersionList();
        return true;
    }
    return false;
}

// ---- the read-write list ---------------------------------------------------------------------------------

void ResourceUpdater::RealGenerateReadWriteVersionList() {
    if (!m_Owner || m_ReadWriteVersionListFileName.empty()) return;
    ResourceManager& manager = m_Owner->GetResourceManager();
    // The remote version is adopted only when nothing is running, waiting or left as a candidate;
    // with one candidate left, the list keeps the old version. This has to come before the list is
    // built, which takes its version from the manager. Background entries hold back only the ready
    // flag, not the version.
    if (m_UpdatingCount <= 0 && m_UpdateWaitingInfo.empty() && m_UpdateCandidateInfo.empty()) {
        m_Owner->SetInternalResourceVersion(m_Owner->RemoteResourceVersion());
        Engine::Prefs::SetString("InternalResourceVersion", manager.InternalResourceVersion());
        m_Owner->SetReadWriteResourceReady(m_UpdateInBackgroundInfo.empty());
    }

    // The list as one consistent snapshot of the table.
    std::vector<LocalVersionList::Resource> resources;
    // Maps a pack name to the positions of its resources in the list. A std::map keeps its keys
    // sorted, so the packs are written in name order whatever order the table has.
    std::map<std::string, std::vector<int32_t>> packs;
    if (const std::shared_ptr<ReadWriteResourceTable>& table = manager.ReadWriteResourceInfos()) {
        // Held only while the table is copied; serialising and writing to disk happen after it is
        // released, so slow storage does not block other users of the table.
        std::lock_guard<std::mutex> lock(table->Lock);
        resources.reserve(table->Infos.size());
        for (const auto& [name, info] : table->Infos) {
            // The size before the insertion is the position the entry is about to get: with 5
            // entries stored, this one becomes index 5.
            if (info.UseFileSystem()) packs[info.FileSystemName()].push_back(static_cast<int32_t>(resources.size()));
            resources.emplace_back(name.Name(), name.RawName(), name.Variant(), std::optional<std::string>(name.Extension()),
                                   static_cast<uint8_t>(info.GetLoadType()), info.Length(), info.HashCode(),
                                   LocalVersionList::Downloaded);
        }
    }
    std::vector<LocalVersionList::FileSystem> fileSystems;
    fileSystems.reserve(packs.size());
    for (auto& [name, indexes] : packs) fileSystems.emplace_back(name, std::move(indexes));
    const LocalVersionList list(manager.InternalResourceVersion(), std::move(resources), std::move(fileSystems),
                                m_Owner->IsPackageDownloaded());

    // One whole list at every instant: the bytes go to a temporary beside the list, reach the disk, and are
    // renamed over it. A failed write leaves the last good list; it is reported once and written again only
    // when something new is placed or at shutdown, never in a loop against a full disk.
    const std::string& path = m_ReadWriteVersionListFileName;
    try {
        Engine::MemoryStream bytes;
        const auto& serializer = manager.GetReadWriteVersionListSerializer();
        if (!serializer || !serializer->Serialize(bytes, list))
            throw ResFrameworkException("Serialize read write version list failure.");
        UpdateFiles::EnsureDirectoryOf(path);
        Engine::File::WriteAllBytesAtomic(path, std::span<const uint8_t>(bytes.Data(), bytes.Size()));
        m_PlacedSinceListWrite = false;
        m_ListWriteFailed = false;
    } catch (const std::exception& e) {
        // Read before the flag is set, so that the log line and the event below come once for a
        // run of failures. A good write clears the flag, and the next failure is reported again.
        const bool first = !m_ListWriteFailed;
        m_ListWriteFailed = true;
        m_PlacedSinceListWrite = true;  // the list on disk is behind the table: shutdown tries once more
        if (first) {
            const std::string message =
                Utility::Text::Format("Generate read write version list exception '{0}'.", UpdateFiles::MessageOf(e));
            ResourceEngine::LogError("{0}", message);
            // The failure goes out through the resource event under a name made from the list's
            // file name: list.dat would give the stem list and the extension dat. Without a dot
            // the whole name is the stem and the extension is empty.
            const std::string fileName = ResourceManager::LocalVersionListFileName;
            const size_t dot = fileName.find_last_of('.');
            const std::string stem = fileName.substr(0, dot);
            const ResourceName listName(stem, stem, std::nullopt,
                                        dot == std::string::npos ? std::string() : fileName.substr(dot + 1));
            ResourceUpdateFailure.Invoke(listName, path, 0, m_UpdateRetryCount, message);
        }
    }
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
