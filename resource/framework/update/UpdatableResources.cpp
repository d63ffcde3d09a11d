/*
 * Binds a version list processor, a resource checker and a resource updater to one resource
 * manager, and routes what they report to the caller's callbacks and to pooled events. Attach
 * builds and wires the parts and records the object in a static map, which keeps it alive until
 * OnUpdaterShutdown takes it out. The path runs from the version list to the resource check, whose
 * findings fill the updater, and on to group updates. A successful check drops the processor and
 * the checker, so version list calls and a second check are refused afterwards, while the updater
 * stays until shutdown. Operations that take callbacks throw when an argument, the mode or the
 * needed part is not in order.
 */
#include "resource/framework/update/UpdatableResources.h"

#include <algorithm>
#include <unordered_map>

#include "engine/io/File.h"
#include "engine/io/FileStream.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/update/ResourceChecker.h"
#include "resource/framework/resource/ResourceEngine.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/framework/update/ResourceUpdater.h"
#include "resource/framework/update/UpdateFiles.h"
#include "resource/framework/base/Utility.h"
#include "resource/framework/update/VersionListProcessor.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace {

// Maps a manager's address to its update side. The shared pointer here is an owner, so an attached
// object lives on even when the caller of Attach drops the result. The map has no lock of its own.
std::unordered_map<const IResourceManager*, std::shared_ptr<UpdatableResources>>& Attached() {
    static std::unordered_map<const IResourceManager*, std::shared_ptr<UpdatableResources>> s_Attached;
    return s_Attached;
}

[[noreturn]] void Fail(const std::string& message) { throw ResFrameworkException(message); }

// Gives the event arguments back to the pool when the scope ends, also when a handler throws. It
// holds a reference to the caller's pointer, so that pointer must be declared before it and
// outlive it.
template <typename T>
struct ReleaseAfter {
    std::shared_ptr<T>& e;
    ~ReleaseAfter() { ReferencePool::Release(std::move(e)); }
};

// Takes arguments from the pool, invokes the handlers and returns the arguments at once. A handler
// must copy what it wants to keep, since the object may be reused after the call.
template <typename T, typename... Args>
void Raise(UpdatableResources::UpdateEvent<T>& event, const ResFrameworkObject& sender, Args&&... args) {
    // With no subscribers nothing is taken from the pool, which matters for events raised often,
    // such as download progress.
    if (event.IsEmpty()) return;
    auto e = T::Create(std::forward<Args>(args)...);
    ReleaseAfter<T> release{e};
    event.Invoke(sender, *e);
}

}  // namespace

// Both refusals come before anything is created or recorded, so a refused call leaves an existing
// attachment as it was. The object has to be made through a shared pointer because later handlers
// call shared_from_this.
std::shared_ptr<UpdatableResources> UpdatableResources::Attach(ResourceManager& resourceManager) {
    const ResourceMode mode = resourceManager.GetResourceMode();
    if (mode != ResourceMode::Updatable && mode != ResourceMode::UpdatableWhilePlaying)
        Fail("You can not use UpdatableResources without updatable resource mode.");
    if (Attached().count(&resourceManager) != 0) Fail("You can not use UpdatableResources at this time.");
    auto self = std::make_shared<UpdatableResources>(resourceManager);
    Attached()[&resourceManager] = self;

    self->m_VersionListProcessor = std::make_unique<VersionListProcessor>(*self);
    self->m_VersionListProcessor->VersionListUpdateSuccess.Add(
        Engine::MakeDelegate(self.get(), &UpdatableResources::OnVersionListProcessorUpdateSuccess));
    self->m_VersionListProcessor->VersionListUpdateFailure.Add(
        Engine::MakeDelegate(self.get(), &UpdatableResources::OnVersionListProcessorUpdateFailure));

    // The hooks capture a raw pointer on purpose: a shared pointer would close a ring (this object
    // owns the checker, the checker owns the hook, the hook owns this object) and none of them
    // would ever be freed.
    auto makeChecker = [raw = self.get()] {
        auto checker = std::make_shared<ResourceChecker>(*raw);
        checker->ResourceNeedUpdate = [raw](const ResourceName& name, const std::string& fileSystemName, LoadType loadType,
                                            int32_t length, int32_t hashCode, int32_t zipLength, int32_t zipHashCode) {
            // The checker is wired before the updater exists, and the updater is dropped at
            // shutdown, so the pointer is looked up on each call and not captured. Without an
            // updater the finding is dropped.
            if (!raw->m_ResourceUpdater) return;
            raw->m_ResourceUpdater->AddResourceUpdate(name, fileSystemName, loadType, length, hashCode, zipLength, zipHashCode,
                                                      *UpdateFiles::Join(raw->m_ResourceManager.ReadWritePath(), name.FullName()));
        };
        // Same arguments and target path as the hook above, but the entry goes to the updater's
        // background set and not to the one for required updates.
        checker->ResourceNeedUpdateInBackground = [raw](const ResourceName& name, const std::string& fileSystemName,
                                                        LoadType loadType, int32_t length, int32_t hashCode,
                                                        int32_t zipLength, int32_t zipHashCode) {
            if (!raw->m_ResourceUpdater) return;
            raw->m_ResourceUpdater->AddResourceUpdateInBackground(
                name, fileSystemName, loadType, length, hashCode, zipLength, zipHashCode,
                *UpdateFiles::Join(raw->m_ResourceManager.ReadWritePath(), name.FullName()));
        };
        checker->ResourceCheckComplete = [raw](const ResourceChecker::CheckCounts& c) {
            raw->OnCheckerResourceCheckComplete(c.movedCount, c.removedCount, c.updateCount, c.updateTotalLength,
                                                c.updateTotalZipLength, c.downloadedZipLength, c.unpackedZipLength);
        };
        checker->ResourceCheckFailure = [raw](const std::string& message) { raw->OnCheckerResourceCheckFailure(message); };
        return checker;
    };
    self->m_ResourceChecker = makeChecker();

    // The updater's handlers use a raw pointer too, for the same ownership reason. The
    // per-resource handlers turn the resource name into its full name and raise the public event
    // with the manager as sender.
    auto updater = std::make_shared<ResourceUpdater>(*self);
    UpdatableResources* raw = self.get();
    updater->ResourceApplySuccess.Add([raw](const ResourceName& name, const std::string& applyPath,
                                            const std::string& packPath, int32_t length, int32_t zipLength) {
        Raise(raw->ResourceApplySuccess, raw->Sender(), name.FullName(), applyPath, packPath, length, zipLength);
    });
    updater->ResourceApplyFailure.Add([raw](const ResourceName& name, const std::string& packPath, const std::string& message) {
        Raise(raw->ResourceApplyFailure, raw->Sender(), name.FullName(), packPath, message);
    });
    // Completion is not raised as a public event: it goes to the member that holds the caller's
    // one-time callback. The same holds for update completion and the waiting-retry notice below.
    updater->ResourceApplyComplete.Add(Engine::MakeDelegate(raw, &UpdatableResources::OnResourceApplyComplete));
    updater->ResourceUpdateStart.Add([raw](const ResourceName& name, const std::string& path, const std::string& uri,
                                           int32_t currentLength, int32_t zipLength, int32_t retryCount) {
        Raise(raw->ResourceUpdateStart, raw->Sender(), name.FullName(), path, uri, currentLength, zipLength, retryCount);
    });
    updater->ResourceUpdateChanged.Add([raw](const ResourceName& name, const std::string& path, const std::string& uri,
                                             int32_t currentLength, int32_t zipLength) {
        Raise(raw->ResourceUpdateChanged, raw->Sender(), name.FullName(), path, uri, currentLength, zipLength);
    });
    updater->ResourceUpdateSuccess.Add([raw](const ResourceName& name, const std::string& path, const std::string& uri,
                                             int32_t length, int32_t zipLength) {
        Raise(raw->ResourceUpdateSuccess, raw->Sender(), name.FullName(), path, uri, length, zipLength);
    });
    updater->ResourceUpdateFailure.Add([raw](const ResourceName& name, const std::string& uri, int32_t retryCount,
                                             int32_t totalRetryCount, const std::string& message) {
        Raise(raw->ResourceUpdateFailure, raw->Sender(), name.FullName(), uri, retryCount, totalRetryCount, message);
    });
    updater->ResourceUpdateComplete.Add(Engine::MakeDelegate(raw, &UpdatableResources::OnUpdaterResourceUpdateComplete));
    updater->ResourceUpdateWaitingRetry.Add(Engine::MakeDelegate(raw, &UpdatableResources::OnUpdaterResourceWaitingRetry));
    self->m_ResourceUpdater = updater;

    // The manager gets the same checker and updater that this object holds. Whoever replaces one
    // must therefore change both places, as the check handlers below do.
    resourceManager.SetResourceChecker(self->m_ResourceChecker);
    resourceManager.SetResourceUpdater(updater);
    return self;
}

std::shared_ptr<UpdatableResources> UpdatableResources::Of(const IResourceManager& resourceManager) {
    auto it = Attached().find(&resourceManager);
    return it == Attached().end() ? nullptr : it->second;
}

// Stores the manager reference and leaves the parts empty; Attach fills them in. The manager must
// outlive this object.
UpdatableResources::UpdatableResources(ResourceManager& resourceManager) : m_ResourceManager(resourceManager) {}

// Defined here and not in the header because the unique pointer to VersionListProcessor needs the
// complete type to delete it, and the header only declares that class.
UpdatableResources::~UpdatableResources() = default;

// Shuts the processor and the checker down before letting go of them; the updater is only
// released, since its own shutdown is what calls this. Afterwards guarded operations throw, the
// updater queries return empty results, Of finds nothing, and the manager could be attached again.
void UpdatableResources::OnUpdaterShutdown() {
    // This may be the last owner letting go: stay alive until the end of the call.
    std::shared_ptr<UpdatableResources> keep = shared_from_this();
    if (m_VersionListProcessor) m_VersionListProcessor->Shutdown();
    m_VersionListProcessor.reset();
    if (m_ResourceChecker) m_ResourceChecker->Shutdown();
    m_ResourceChecker.reset();
    m_ResourceUpdater.reset();
    m_DownloadManager.reset();
    Attached().erase(&m_ResourceManager);
}

// Wraps the manager in a shared pointer that owns nothing: built from an empty owner, it has no
// count and never deletes the manager. A handler that stores the sender does not keep the manager
// alive.
ResFrameworkObject UpdatableResources::Sender() {
    return ResFrameworkObject(std::shared_ptr<ResourceManager>(std::shared_ptr<void>(), &m_ResourceManager));
}

// Created on first use and then reused, so unpacking many files does not allocate a new buffer
// each time. All users share one stream: what it holds lasts only until the next user writes to
// it, and two uses must not overlap.
Engine::MemoryStream& UpdatableResources::DecompressCachedStream() {
    if (!m_DecompressCachedStream) m_DecompressCachedStream = std::make_unique<Engine::MemoryStream>();
    return *m_DecompressCachedStream;
}

// The manager sets its list values together, so the current game version and prefix address are
// read back and passed in again unchanged.
void UpdatableResources::SetInternalResourceVersion(const std::string& value) {
    m_ResourceManager.SetListVersions(m_ResourceManager.ApplicableGameVersion(), m_ResourceManager.VariantPrefixUrl(), value);
}

// A null manager is refused before any state changes. The parts that still exist get the new one;
// after a successful check that is the updater alone.
void UpdatableResources::SetDownloadManager(std::shared_ptr<Download::IDownloadManager> downloadManager) {
    if (!downloadManager) Fail("Download manager is invalid.");
    m_DownloadManager = downloadManager;
    if (m_VersionListProcessor) m_VersionListProcessor->SetDownloadManager(downloadManager);
    if (m_ResourceUpdater) m_ResourceUpdater->SetDownloadManager(downloadManager);
}

void UpdatableResources::SetUpdatePrefixUriSwitcher(Engine::Delegate<void()> switcher) {
    // Once the updater is gone the switcher is discarded without an error.
    if (m_ResourceUpdater) m_ResourceUpdater->UpdatePrefixUriSwitcher = std::move(switcher);
}

// Throws unless a mode has been set and it is not the package mode. The operation name goes into
// the text, for example "You can not use ApplyResources without updatable resource mode."
void UpdatableResources::RequireUpdatable(const char* operation) const {
    const ResourceMode mode = m_ResourceManager.GetResourceMode();
    if (mode == ResourceMode::Unspecified) Fail("You must set resource mode first.");
    if (mode == ResourceMode::Package)
        Fail(Utility::Text::Format("You can not use {0} without updatable resource mode.", operation));
}

// ---- version list ----------------------------------------------------------------------------------------

CheckVersionListResult UpdatableResources::CheckVersionList(const std::string& latestInternalResourceVersion,
                                                            const std::optional<std::string>& latestApplicableGameVersion) {
    RequireUpdatable("CheckVersionList");
    // The processor is missing after a successful resource check or after shutdown, so the version
    // list has to be dealt with before CheckResources completes.
    if (!m_VersionListProcessor) Fail("You can not use CheckVersionList at this time.");
    return m_VersionListProcessor->CheckVersionList(latestInternalResourceVersion, latestApplicableGameVersion);
}

void UpdatableResources::UpdateVersionList(int32_t versionListLength, int32_t versionListHashCode,
                                           int32_t versionListZipLength, int32_t versionListZipHashCode,
                                           const std::shared_ptr<UpdateVersionListCallbacks>& callbacks) {
    if (!callbacks) Fail("Update version list callbacks is invalid.");
    RequireUpdatable("UpdateVersionList");
    if (!m_VersionListProcessor) Fail("You can not use UpdateVersionList at this time.");
    // The request in flight keeps its callbacks: a refused second request must not take them.
    m_VersionListProcessor->UpdateVersionList(versionListLength, versionListHashCode, versionListZipLength,
                                              versionListZipHashCode);
    m_UpdateVersionListCallbacks = callbacks;
}

void UpdatableResources::OnVersionListProcessorUpdateSuccess(const std::string& downloadPath, const std::string& downloadUri) {
    // The local copy keeps the callbacks alive should the callback start another list update,
    // which replaces the member. The success callback is called without a test and so must be set;
    // the failure callback may be empty.
    const std::shared_ptr<UpdateVersionListCallbacks> callbacks = m_UpdateVersionListCallbacks;
    if (callbacks) callbacks->UpdateVersionListSuccess()(downloadPath, downloadUri);
}

void UpdatableResources::OnVersionListProcessorUpdateFailure(const std::string& downloadUri, const std::string& errorMessage) {
    const std::shared_ptr<UpdateVersionListCallbacks> callbacks = m_UpdateVersionListCallbacks;
    if (callbacks && callbacks->UpdateVersionListFailure()) callbacks->UpdateVersionListFailure()(downloadUri, errorMessage);
}

// ---- check -----------------------------------------------------------------------------------------------

void UpdatableResources::CheckResources(bool ignoreOtherVariant, CheckResourcesCompleteCallback complete,
                                        CheckResourcesFailureCallback failure) {
    if (!complete) Fail("Check resources complete callback is invalid.");
    RequireUpdatable("CheckResources");
    // The checker is gone once a check has succeeded, so a second check is refused here. After a
    // failed check a new one is in place and the call goes through.
    if (!m_ResourceChecker) Fail("You can not use CheckResources at this time.");
    // Copied and not moved, because the manager's call below needs the same callback.
    m_CheckResourcesCompleteCallback = complete;
    m_CheckResourcesFailureCallback = std::move(failure);
    m_ResourceManager.CheckResources(ignoreOtherVariant, complete);
}

// Closes the checking phase. The order matters: the parts are retired, the updater is informed and
// the sizes are published before the caller's callback runs, so the callback can start
// UpdateResources straight away and read correct sizes.
void UpdatableResources::OnCheckerResourceCheckComplete(int32_t movedCount, int32_t removedCount, int32_t updateCount,
                                                        int64_t updateTotalLength, int64_t updateTotalZipLength,
                                                        int64_t downloadedZipLength, int64_t unpackedZipLength) {
    std::shared_ptr<UpdatableResources> keep = shared_from_this();
    if (m_VersionListProcessor) m_VersionListProcessor->Shutdown();
    m_VersionListProcessor.reset();
    // This runs inside the checker's own completion hook. The local pointer keeps the checker, and
    // with it the running hook, alive after both this object and the manager have let go.
    std::shared_ptr<ResourceChecker> checker = std::move(m_ResourceChecker);
    m_ResourceManager.SetResourceChecker(nullptr);
    // The flag tells the updater whether the check changed files: 0 moved and 2 removed gives
    // true, 0 and 0 gives false.
    if (m_ResourceUpdater) m_ResourceUpdater->CheckResourceComplete(movedCount > 0 || removedCount > 0);
    m_DownloadedZipLength = downloadedZipLength;
    m_UnpackedZipLength = unpackedZipLength;
    // Mind the order: the manager takes the unpacked total first and the downloaded part second,
    // the reverse of this method's parameters.
    m_ResourceManager.SetUnpackedResourceSizes(m_UnpackedZipLength, m_DownloadedZipLength);
    // Moved out and cleared before the call, so neither callback can fire twice and what they
    // captured is released when this method returns.
    CheckResourcesCompleteCallback callback = std::move(m_CheckResourcesCompleteCallback);
    m_CheckResourcesCompleteCallback = nullptr;
    m_CheckResourcesFailureCallback = nullptr;
    if (callback) callback(movedCount, removedCount, updateCount, updateTotalLength, updateTotalZipLength);
    if (checker) checker->Shutdown();
}

// Unlike success, failure leaves the version list processor in place, so the list can be
// downloaded again. The callback runs last, when the new checker is already installed here and in
// the manager, and may therefore call CheckResources directly.
void UpdatableResources::OnCheckerResourceCheckFailure(const std::string& errorMessage) {
    std::shared_ptr<UpdatableResources> keep = shared_from_this();
    // A fresh checker, so that the caller may fetch the list again and check once more.
    std::shared_ptr<ResourceChecker> failed = std::move(m_ResourceChecker);
    auto checker = std::make_shared<ResourceChecker>(*this);
    // The hooks point to this object and not to the old checker, so they can be copied as they
    // are. A hook added in Attach must be copied here too, or it is lost after the first failed
    // check.
    checker->ResourceNeedUpdate = failed->ResourceNeedUpdate;
    checker->ResourceNeedUpdateInBackground = failed->ResourceNeedUpdateInBackground;
    checker->ResourceCheckComplete = failed->ResourceCheckComplete;
    checker->ResourceCheckFailure = failed->ResourceCheckFailure;
    m_ResourceChecker = checker;
    m_ResourceManager.SetResourceChecker(checker);
    CheckResourcesFailureCallback callback = std::move(m_CheckResourcesFailureCallback);
    m_CheckResourcesFailureCallback = nullptr;
    m_CheckResourcesCompleteCallback = nullptr;
    // Logged whether or not the caller gave a failure callback.
    ResourceEngine::LogError("Check resources failure, error message is '{0}'.", errorMessage);
    if (callback) callback(errorMessage);
}

// ---- update ----------------------------------------------------------------------------------------------

void UpdatableResources::UpdateResources(UpdateResourcesCompleteCallback complete) {
    // Passes no waiting-retry callback, so retry notices for this run go unreported.
    UpdateResources(std::string(), std::move(complete), nullptr);
}

void UpdatableResources::UpdateResources(const std::string& resourceGroupName, UpdateResourcesCompleteCallback complete,
                                         UpdateResourcesWaitingRetryCallback waitingRetry) {
    if (!complete) Fail("Update resources complete callback is invalid.");
    RequireUpdatable("UpdateResources");
    if (!m_ResourceUpdater) Fail("You can not use UpdateResources at this time.");
    // The updater works on the concrete group class while the manager hands out the interface. An
    // unknown name and a group of another class both end as null and raise the same error.
    const std::shared_ptr<ResourceGroup> group =
        std::dynamic_pointer_cast<ResourceGroup>(m_ResourceManager.GetResourceGroup(resourceGroupName));
    if (!group) Fail(Utility::Text::Format("Can not find resource group '{0}'.", resourceGroupName));
    // Refused calls (a group already being updated) must not take the running call's callbacks.
    m_ResourceUpdater->UpdateResources(group);
    m_UpdateResourcesCompleteCallback = std::move(complete);
    m_UpdateResourcesWaitingRetryCallback = std::move(waitingRetry);
}

// Clears the members before calling out, because the callback may start the next group: clearing
// afterwards would wipe the callbacks that new run has just stored.
void UpdatableResources::OnUpdaterResourceUpdateComplete(const std::shared_ptr<IResourceGroup>& group, bool result, bool) {
    UpdateResourcesCompleteCallback callback = std::move(m_UpdateResourcesCompleteCallback);
    m_UpdateResourcesCompleteCallback = nullptr;
    m_UpdateResourcesWaitingRetryCallback = nullptr;
    if (callback) callback(group, result);
}

void UpdatableResources::OnUpdaterResourceWaitingRetry(const std::shared_ptr<IResourceGroup>& group, int32_t retryCount,
                                                       int32_t fileCount, int64_t fileSize) {
    // Copied and not moved, since one run may wait for a retry several times and the member must
    // stay set until completion.
    const UpdateResourcesWaitingRetryCallback callback = m_UpdateResourcesWaitingRetryCallback;
    if (callback) callback(group, retryCount, fileCount, fileSize);
}

void UpdatableResources::ApplyResources(const std::string& resourcePackPath, ApplyResourcesCompleteCallback complete) {
    if (resourcePackPath.empty()) Fail("Resource pack path is invalid.");
    if (!Engine::File::Exists(resourcePackPath))
        Fail(Utility::Text::Format("Resource pack '{0}' is not exist.", resourcePackPath));
    if (!complete) Fail("Apply resources complete callback is invalid.");
    RequireUpdatable("ApplyResources");
    if (!m_ResourceUpdater) Fail("You can not use ApplyResources at this time.");
    // The callback is stored only once the updater has accepted the pack, so a call that throws
    // leaves the callback of a running apply in place.
    m_ResourceUpdater->ApplyResources(resourcePackPath);
    m_ApplyResourcesCompleteCallback = std::move(complete);
}

void UpdatableResources::OnResourceApplyComplete(const std::string& resourcePackPath, bool result, bool) {
    // Emptied before the call for the same reason as in the update completion: the callback may
    // apply the next pack.
    ApplyResourcesCompleteCallback callback = std::move(m_ApplyResourcesCompleteCallback);
    m_ApplyResourcesCompleteCallback = nullptr;
    if (callback) callback(resourcePackPath, result);
}

// Misuse (empty path, missing file, wrong mode, no updater) throws, while a pack that can not be
// read or does not match yields false. The updater is only required to exist; the check itself
// reads the file directly.
bool UpdatableResources::VerifyResourcePack(const std::string& resourcePackPath) {
    if (resourcePackPath.empty()) Fail("Resource pack path is invalid.");
    if (!Engine::File::Exists(resourcePackPath))
        Fail(Utility::Text::Format("Resource pack '{0}' is not exist.", resourcePackPath));
    RequireUpdatable("VerifyResourcePack");
    if (!m_ResourceUpdater) Fail("You can not use VerifyResourcePack at this time.");
    try {
        const auto& serializer = m_ResourceManager.GetResourcePackVersionListSerializer();
        if (!serializer) return false;
        Engine::FileStream listStream(resourcePackPath, Engine::FileMode::Open, Engine::FileAccess::Read);
        const ResourcePackVersionList list = serializer->Deserialize(listStream);
        if (!list.IsValid()) return false;
        // A second stream gives the data check a position of its own, whatever the serializer did
        // with the first one.
        Engine::FileStream stream(resourcePackPath, Engine::FileMode::Open, Engine::FileAccess::Read);
        // The data region must end exactly where the file ends. With offset 128 and length 1000
        // the file must be 1128 bytes long; one cut off at 1100 fails here, before the costlier
        // checksum.
        if (list.Offset() < 0 || list.Length() < 0 || list.Offset() + list.Length() != stream.Length()) return false;
        // Skips the list at the front, which is not part of the checksum.
        stream.SetPosition(list.Offset());
        return Utility::Verifier::GetCrc32(&stream) == list.HashCode();
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<DownloadInfo> UpdatableResources::GetUpdateResources() const {
    // The queries do not throw after shutdown: without an updater they report an empty list, or
    // zero for the count.
    return m_ResourceUpdater ? m_ResourceUpdater->GetUpdateResources() : std::vector<DownloadInfo>();
}

std::vector<DownloadInfo> UpdatableResources::GetUpdateInBackgroundResources() const {
    return m_ResourceUpdater ? m_ResourceUpdater->GetUpdateInBackgroundResources() : std::vector<DownloadInfo>();
}

int32_t UpdatableResources::GetUpdateInBackgroundResourceCount() const {
    return m_ResourceUpdater ? m_ResourceUpdater->GetUpdateInBackgroundResourceCount() : 0;
}

void UpdatableResources::RetryResourceUpdate() {
    // This call and the three below do nothing when the updater is gone, so they may arrive late,
    // during or after shutdown.
    if (m_ResourceUpdater) m_ResourceUpdater->RetryResourceUpdate();
}
void UpdatableResources::PauseResourceUpdate() {
    if (m_ResourceUpdater) m_ResourceUpdater->PauseResourceUpdate();
}
void UpdatableResources::ResumeResourceUpdate() {
    if (m_ResourceUpdater) m_ResourceUpdater->ResumeResourceUpdate();
}
void UpdatableResources::MarkResourcePreDownloaded(const ResourceName& resourceName) {
    if (m_ResourceUpdater) m_ResourceUpdater->MarkResourcePreDownloaded(resourceName);
}

// Keeps the downloaded size from falling or passing the total. With a total of 100 and 90
// downloaded, adding 30 gives 100 and adding -5 leaves 90. The manager is then given the new pair,
// so both hold the same numbers.
void UpdatableResources::AddDownloadedUnpackedSize(int64_t zipLength) {
    m_DownloadedZipLength = std::min(m_UnpackedZipLength, m_DownloadedZipLength + std::max<int64_t>(0, zipLength));
    m_ResourceManager.SetUnpackedResourceSizes(m_UnpackedZipLength, m_DownloadedZipLength);
}

bool UpdatableResources::CheckDownloadFile(const DownloadInfo& downloadInfo) {
    // The hash of a scrambled resource is taken over its unscrambled bytes: the check needs its load type.
    LoadType loadType = LoadType::LoadFromFile;
    // A resource the manager does not know is checked as a plain LoadFromFile one.
    if (const std::shared_ptr<ResourceInfo> info = m_ResourceManager.GetResourceInfo(downloadInfo.ResourceName))
        loadType = info->GetLoadType();
    // VerifyFile answers with an error text, so an empty text means the file matches. The shared
    // stream serves as the unpacking buffer and its earlier contents are lost.
    return ResourceUpdater::VerifyFile(downloadInfo.Path, loadType, downloadInfo.Length,
                                       downloadInfo.HashCode, downloadInfo.ZipLength, downloadInfo.ZipHashCode,
                                       DecompressCachedStream(), false)
        .empty();
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
