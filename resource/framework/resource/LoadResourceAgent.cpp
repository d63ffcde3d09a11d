/*
 * Carries one load task at a time from reading its resource to answering its request, driving a
 * helper that reports back through events. Start claims the asset and resource names and asks for
 * a file or byte read; bytes are decrypted if needed and parsed, and the finished resource leads
 * to the asset load, whose completion answers the task. Update picks up tasks whose asset object
 * became ready, loaded or failed in the meantime. The name tables are shared by all agents, so
 * that one asset or resource is not loaded twice at once, and the paths that end a task take its
 * names out again. Initialize must run before Start, or the helper's events reach nobody.
 */
#include "resource/framework/resource/LoadResourceAgent.h"

#include <chrono>
#include <unordered_set>
#include <vector>

#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceEngine.h"
#include "resource/framework/resource/ResourceLoader.h"
#include "resource/framework/resource/ResourceManager.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace {
bool EndsWith(const std::string& text, const char* suffix) {
    // The size test comes first because text.size() - n is unsigned and would wrap for a text
    // shorter than the suffix.
    const size_t n = std::char_traits<char>::length(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// An asset the object waits for (directly or through others) whose load failed, or none.
const AssetObject* FailedDependency(const AssetObject& root) {
    // Asked on every start and frame of a waiting task: most assets have no dependencies to walk.
    if (root.DependencyAssets().empty()) return nullptr;
    // The root starts out as seen, which ends the walk when dependencies form a cycle: with a
    // needing b and b needing a, b is pushed once, a is skipped, and the result is null. The
    // root's own failure is not looked at, only that of its dependencies.
    std::unordered_set<const AssetObject*> seen{&root};
    std::vector<const AssetObject*> pending{&root};
    while (!pending.empty()) {
        // Taking from the back makes this a depth-first walk, so with several failures the one
        // returned is the first met, not necessarily the nearest. The raw pointers stay valid
        // because the dependency lists own the objects.
        const AssetObject* current = pending.back();
        pending.pop_back();
        for (const auto& dependency : current->DependencyAssets()) {
            if (!dependency || !seen.insert(dependency.get()).second) continue;
            if (dependency->LoadFailed()) return dependency.get();
            pending.push_back(dependency.get());
        }
    }
    return nullptr;
}
}  // namespace

// Resolved read path by resource name, shared by all agents and created on first use. None of the
// three shared tables takes a lock, so calls that touch them must not overlap.
std::unordered_map<std::string, std::string>& LoadResourceAgent::s_CachedResourceNames() {
    static std::unordered_map<std::string, std::string> s_Table;
    return s_Table;
}
// Assets some agent is loading now. An agent that finds its asset here waits instead of loading it
// a second time.
std::unordered_set<std::string>& LoadResourceAgent::s_LoadingAssetNames() {
    static std::unordered_set<std::string> s_Set;
    return s_Set;
}
// Resources whose read is under way. It is separate from the asset names because several assets
// can live in one resource and share a single read.
std::unordered_set<std::string>& LoadResourceAgent::s_LoadingResourceNames() {
    static std::unordered_set<std::string> s_Set;
    return s_Set;
}

LoadResourceAgent::LoadResourceAgent(std::shared_ptr<ILoadResourceAgentHelper> helper,
                                     std::shared_ptr<IResourceHelper> resourceHelper, ResourceLoader* resourceLoader,
                                     std::string readOnlyPath, std::string readWritePath,
                                     DecryptResourceCallback decryptResourceCallback)
    : m_Helper(std::move(helper)),
      m_ResourceHelper(std::move(resourceHelper)),
      m_ResourceLoader(resourceLoader),
      m_ReadOnlyPath(std::move(readOnlyPath)),
      m_ReadWritePath(std::move(readWritePath)),
      m_DecryptResourceCallback(std::move(decryptResourceCallback)) {
    // The arguments have been moved into the members by now, so the members are what is tested.
    // The loader is held as a raw pointer and has to outlive the agent, since even Reset during
    // destruction may call it.
    if (!m_Helper) throw ResFrameworkException("Load resource agent helper is invalid.");
    if (!m_ResourceHelper) throw ResFrameworkException("Resource helper is invalid.");
    if (m_ResourceLoader == nullptr) throw ResFrameworkException("Resource loader is invalid.");
    if (!m_DecryptResourceCallback) throw ResFrameworkException("Decrypt resource callback is invalid.");
}

LoadResourceAgent::~LoadResourceAgent() {
    // The helper is shared and may live longer than the agent; handlers left on it would call into
    // a destroyed object.
    if (m_Subscribed) Shutdown();
}

void LoadResourceAgent::Initialize() {
    // A second subscription would make every helper event run its handler twice.
    if (m_Subscribed) return;
    m_Helper->LoadResourceAgentHelperUpdate().Add(
        Engine::MakeDelegate(this, &LoadResourceAgent::OnLoadResourceAgentHelperUpdate));
    m_Helper->LoadResourceAgentHelperReadFileComplete().Add(
        Engine::MakeDelegate(this, &LoadResourceAgent::OnLoadResourceAgentHelperReadFileComplete));
    m_Helper->LoadResourceAgentHelperReadBytesComplete().Add(
        Engine::MakeDelegate(this, &LoadResourceAgent::OnLoadResourceAgentHelperReadBytesComplete));
    m_Helper->LoadResourceAgentHelperParseBytesComplete().Add(
        Engine::MakeDelegate(this, &LoadResourceAgent::OnLoadResourceAgentHelperParseBytesComplete));
    m_Helper->LoadResourceAgentHelperLoadComplete().Add(
        Engine::MakeDelegate(this, &LoadResourceAgent::OnLoadResourceAgentHelperLoadComplete));
    m_Helper->LoadResourceAgentHelperError().Add(
        Engine::MakeDelegate(this, &LoadResourceAgent::OnLoadResourceAgentHelperError));
    m_Subscribed = true;
}

void LoadResourceAgent::Shutdown() {
    // Runs even when nothing is subscribed, so a task still held gives back its names in the
    // shared tables.
    Reset();
    if (!m_Subscribed) return;
    m_Helper->LoadResourceAgentHelperUpdate().Remove(
        Engine::MakeDelegate(this, &LoadResourceAgent::OnLoadResourceAgentHelperUpdate));
    m_Helper->LoadResourceAgentHelperReadFileComplete().Remove(
        Engine::MakeDelegate(this, &LoadResourceAgent::OnLoadResourceAgentHelperReadFileComplete));
    m_Helper->LoadResourceAgentHelperReadBytesComplete().Remove(
        Engine::MakeDelegate(this, &LoadResourceAgent::OnLoadResourceAgentHelperReadBytesComplete));
    m_Helper->LoadResourceAgentHelperParseBytesComplete().Remove(
        Engine::MakeDelegate(this, &LoadResourceAgent::OnLoadResourceAgentHelperParseBytesComplete));
    m_Helper->LoadResourceAgentHelperLoadComplete().Remove(
        Engine::MakeDelegate(this, &LoadResourceAgent::OnLoadResourceAgentHelperLoadComplete));
    m_Helper->LoadResourceAgentHelperError().Remove(
        Engine::MakeDelegate(this, &LoadResourceAgent::OnLoadResourceAgentHelperError));
    m_Subscribed = false;
}

// Empties the tables for all agents at once. Agents keep their own flags, but erasing a name that
// is already gone does nothing.
void LoadResourceAgent::Clear() {
    s_CachedResourceNames().clear();
    s_LoadingAssetNames().clear();
    s_LoadingResourceNames().clear();
}

bool LoadResourceAgent::IsAssetLoading(const std::string& assetName) {
    return s_LoadingAssetNames().count(assetName) != 0;
}

bool LoadResourceAgent::IsResourceLoading(const std::string& resourceName) {
    return s_LoadingResourceNames().count(resourceName) != 0;
}

// The next read asks the loader for the path again. Without this, a resource that moved to another
// place would still be read from the old path until Clear.
void LoadResourceAgent::ForgetResourcePath(const std::string& resourceName) { s_CachedResourceNames().erase(resourceName); }

// Gate for Update, OnError and the helper events: work that finishes after the task ended or was
// taken away is logged and dropped, so callers can use m_Task freely once this returns true.
bool LoadResourceAgent::HasTask(const char* caller) const {
    if (m_Task && !m_Task->Done()) return true;
    ResourceEngine::LogWarning(m_Task ? "[LoadResourceAgent.{0}]m_Task is done, async callback fired after it ended"
                                      : "[LoadResourceAgent.{0}]m_Task == null, async callback fired after Reset",
                               caller);
    return false;
}

void LoadResourceAgent::ReleaseLoadingAssetName() {
    // Erases the name only if this agent put it there. An agent merely waiting for the same asset
    // must not remove the claim of the one loading it.
    if (m_HoldsLoadingAssetName && m_Task) s_LoadingAssetNames().erase(m_Task->AssetName());
    m_HoldsLoadingAssetName = false;
}

// ---- start ----------------------------------------------------------------------------------------------

StartTaskStatus LoadResourceAgent::Start(std::shared_ptr<LoadResourceTaskBase> task) {
    // Thrown before m_Task is replaced, so a null task leaves the agent as it was.
    if (!task) throw ResFrameworkException("Task is invalid.");
    m_Task = std::move(task);
    // Start of the duration reported on success. The waiting paths set it back to the default
    // value, and the next Start stamps it afresh, so waiting time is not counted.
    m_Task->SetStartTime(ObjectPool::ObjectPoolClock::Now());
    const std::shared_ptr<AssetObject> assetObject = m_Task->GetAssetObject();
    if (!assetObject) {
        ResourceEngine::LogError("[LoadResourceAgent.Start]m_Task.AssetObject == null");
        m_Task->SetDone(true);
        return StartTaskStatus::Done;
    }
    // A task whose request has already failed has nothing left to do.
    if (m_Task->Done() || m_Task->Failed()) {
        m_Task->SetDone(true);
        return StartTaskStatus::Done;
    }

    // True means this call took on the read, even if it has already ended in an error. The helper
    // may also report completion inside the call, so the task can be finished or gone by the next
    // line.
    if (StartLoadResource()) {
        if (!m_Task || m_Task->Done()) return StartTaskStatus::Done;
        if (assetObject->IsLoaded()) {
            if (!m_Task->IsScene()) OnAssetObjectReady(assetObject);
            m_Task->SetDone(true);
            return StartTaskStatus::Done;
        }
        // The read finished within the call: the asset itself still has to be loaded.
        if (assetObject->ResourceIsLoaded()) {
            // Does nothing if the read's completion handler already asked for the asset, because
            // resourceObjectReady lets only the first call through.
            OnResourceObjectReady(assetObject->Resource());
            return m_Task && m_Task->Done() ? StartTaskStatus::Done : StartTaskStatus::CanResume;
        }
        return StartTaskStatus::CanResume;
    }

    if (m_Task->Done()) return StartTaskStatus::Done;
    if (assetObject->IsLoaded()) {
        if (!m_Task->IsScene()) OnAssetObjectReady(assetObject);
        m_Task->SetDone(true);
        return StartTaskStatus::Done;
    }
    // Checked before waiting: a dependency that has failed would otherwise keep this task waiting
    // with nothing to end it.
    if (FailDependencyWaiter(*assetObject)) return StartTaskStatus::Done;
    if (IsAssetLoading(m_Task->AssetName())) {
        m_Task->SetStartTime({});
        return StartTaskStatus::HasToWait;
    }
    // The resource is already in memory, perhaps read for another of its assets, so only the asset
    // load is left. The name is claimed before that load because the helper may complete within
    // the call, and the completion handler is what removes the name again.
    if (assetObject->ResourceIsLoaded()) {
        s_LoadingAssetNames().insert(m_Task->AssetName());
        m_HoldsLoadingAssetName = true;
        OnResourceObjectReady(assetObject->Resource());
        return m_Task && m_Task->Done() ? StartTaskStatus::Done : StartTaskStatus::CanResume;
    }
    const std::shared_ptr<ResourceInfo> info = m_Task->GetResourceInfo();
    if (info && !info->Ready()) {
        // Nothing will fetch it (no updater, as in the package mode): waiting would hold the queue for ever.
        if (!m_ResourceLoader->GetResourceManager().GetResourceUpdater()) {
            OnError(LoadResourceStatus::NotReady,
                    Utility::Text::Format("Can not load asset '{0}' whose resource '{1}' is not ready.",
                                          m_Task->AssetName(), info->GetResourceName().FullName()));
            return StartTaskStatus::Done;
        }
        // Set only from None, so that a status already given to the task is not overwritten on a
        // later start.
        if (m_Task->GetReverseAgentStatus() == ReverseAgentStatus::None)
            m_Task->SetReverseAgentStatus(ReverseAgentStatus::Reverse);
    }
    return StartTaskStatus::HasToWait;
}

// Returns false when there is nothing for this agent to read: the resource is missing or already
// loaded, it is not ready, or another agent is reading it. Returns true once the read was handed
// to the helper or failed through OnError, in which case the task is already done.
bool LoadResourceAgent::StartLoadResource() {
    const std::shared_ptr<ResourceObject> resourceObject = m_Task->GetResourceObject();
    if (!resourceObject || resourceObject->IsResourceLoaded()) return false;
    const std::shared_ptr<ResourceInfo> info = resourceObject->GetResourceInfo();
    if (!info) return false;
    const std::string& resourceName = info->GetResourceName().Name();
    // With two assets in one resource, the first agent enters the resource name and reads; the
    // second finds the name here, clears its start time and waits for the same read.
    if (!info->Ready() || IsResourceLoading(resourceName)) {
        m_Task->SetStartTime({});
        return false;
    }

    // All claims are made before the helper is called, since a read that completes within the call
    // removes them again.
    s_LoadingAssetNames().insert(m_Task->AssetName());
    m_HoldsLoadingAssetName = true;
    s_LoadingResourceNames().insert(resourceName);
    // Tells Reset and OnError that the resource name and the loading flag are this agent's to
    // undo.
    m_ReadingResource = true;
    resourceObject->OnLoading(true);

    auto& cache = s_CachedResourceNames();
    auto cached = cache.find(resourceName);
    if (cached == cache.end()) cached = cache.emplace(resourceName, m_ResourceLoader->GetResourcePath(*info)).first;
    // A copy, because ForgetResourcePath or Clear may erase the table entry while helper callbacks
    // run.
    const std::string path = cached->second;
    const bool rapidly = m_Task->IsRapidly();
    const LoadType loadType = info->GetLoadType();
    if (loadType != LoadType::LoadFromFile && loadType != LoadType::LoadFromMemory &&
        loadType != LoadType::LoadFromMemoryAndQuickDecrypt && loadType != LoadType::LoadFromMemoryAndDecrypt)
        throw ResFrameworkException(
            Utility::Text::Format("Resource load type '{0}' is not supported.", loadType));

    // An empty path is how the loader's refusal shows up here. OnError finishes the task, and
    // returning true makes Start see it as done rather than go on to the waiting checks.
    if (path.empty()) {
        OnError(LoadResourceStatus::NotExist,
                Utility::Text::Format("Can not load resource '{0}' whose name leaves its folder.",
                                      info->GetResourceName().FullName()));
        return true;
    }
    std::shared_ptr<FileSystem::IFileSystem> fileSystem;
    if (info->UseFileSystem()) {
        // A file system that cannot be obtained becomes a failure of this one task instead of an
        // exception leaving Start.
        try {
            fileSystem = m_ResourceLoader->GetResourceManager().GetFileSystem(info->FileSystemName(),
                                                                              info->StorageInReadOnly());
        } catch (const std::exception& e) {
            OnError(LoadResourceStatus::NotExist,
                    Utility::Text::Format("Can not load asset bundle from file '{0}' which is not a valid asset bundle. {1}",
                                          path, e.what()));
            return true;
        }
    }
    const std::string& fullName = info->GetResourceName().FullName();
    // A file read yields the resource directly. The three memory types read raw bytes first, which
    // then pass through decryption where required and ParseBytes. Inside a file system the entry
    // is found by full name, outside it by path.
    if (loadType == LoadType::LoadFromFile) {
        if (fileSystem)
            m_Helper->ReadFile(fileSystem, fullName, rapidly);
        else
            m_Helper->ReadFile(path, rapidly);
    } else {
        if (fileSystem)
            m_Helper->ReadBytes(fileSystem, fullName, rapidly);
        else
            m_Helper->ReadBytes(path, rapidly);
    }
    return true;
}

// ---- running --------------------------------------------------------------------------------------------

void LoadResourceAgent::Update(float, float) {
    if (!HasTask("Update")) return;
    const std::shared_ptr<AssetObject> assetObject = m_Task->GetAssetObject();
    if (!assetObject) {
        ResourceEngine::LogError("[LoadResourceAgent.Update]m_Task.AssetObject == null");
        m_Task->SetDone(true);
        return;
    }
    // A failed request that only waits for its dependencies gives its agent back.
    if (m_Task->Failed() && !m_ReadingResource && !resourceObjectReady) {
        ReleaseLoadingAssetName();
        // Recorded on the asset object so that requests waiting for it as a dependency stop too.
        // An earlier failure keeps its own reason.
        if (!assetObject->IsLoaded() && !assetObject->LoadFailed())
            assetObject->OnLoadFailed(LoadResourceStatus::DependencyError, "The request failed.");
        m_Task->SetDone(true);
        return;
    }
    // While this agent's read is still out, a failed dependency is not acted on, so the completion
    // still finds its task and can release the resource name.
    if (!assetObject->ResourceIsLoaded()) {
        // A dependency another request was loading failed: this request is answered with it too.
        if (!m_ReadingResource) FailDependencyWaiter(*assetObject);
        return;
    }
    if (assetObject->IsLoaded()) {
        AnswerLoadedMeanwhile(assetObject);
        return;
    }
    // Reached when the read ended before the asset object as a whole was ready, so the completion
    // handler could not start the asset load.
    if (!resourceObjectReady) OnResourceObjectReady(assetObject->Resource());
    // The load may have completed and answered within the call above; testing Done first prevents
    // a second answer.
    if (m_Task && !m_Task->Done() && assetObject->IsLoaded()) AnswerLoadedMeanwhile(assetObject);
}

void LoadResourceAgent::AnswerLoadedMeanwhile(const std::shared_ptr<AssetObject>& assetObject) {
    // Another request (a synchronous load, say) loaded it while this agent's read or asset load was still out:
    // that work is dropped now, or its completion would answer the task a second time before the pool
    // takes the finished task off this agent in the next frame.
    m_Helper->Reset();
    // The name goes before the answer, so that callbacks run by it no longer see the asset as
    // loading.
    ReleaseLoadingAssetName();
    if (!m_Task->IsScene()) OnAssetObjectReady(assetObject);
    m_Task->SetDone(true);
}

// Ends the task if something it depends on has failed, and returns whether it did. If a waits for
// b and b failed with NotExist, a fails with DependencyError and a message quoting b's name,
// status and text; whatever waits for a then finds a failed in its turn, so the error travels up
// the chain.
bool LoadResourceAgent::FailDependencyWaiter(AssetObject& assetObject) {
    const AssetObject* failed = FailedDependency(assetObject);
    if (failed == nullptr) return false;
    // The local reference keeps the task alive if the failure callback leads to a Reset of this
    // agent.
    const std::shared_ptr<LoadResourceTaskBase> task = m_Task;
    const std::string message = Utility::Text::Format(
        "Can not load dependency asset '{0}', internal status '{1}', internal error message '{2}'.",
        failed->AssetName(), failed->LoadFailedStatus(), failed->LoadFailedMessage());
    ReleaseLoadingAssetName();
    if (!assetObject.IsLoaded()) assetObject.OnLoadFailed(LoadResourceStatus::DependencyError, message);
    task->OnLoadAssetFailure(this, LoadResourceStatus::DependencyError, message);
    task->SetDone(true);
    return true;
}

void LoadResourceAgent::Reset() {
    m_Helper->Reset();
    // A task taken away mid-way (removed or shut down) leaves the shared tables as it found them.
    if (m_Task) {
        ReleaseLoadingAssetName();
        // A name or loading flag left behind here would make later requests wait for a read that
        // nobody is doing any more.
        if (m_ReadingResource) {
            const std::shared_ptr<ResourceObject> resourceObject = m_Task->GetResourceObject();
            if (resourceObject) {
                resourceObject->SetIsLoading(false);
                if (const auto& info = resourceObject->GetResourceInfo())
                    s_LoadingResourceNames().erase(info->GetResourceName().Name());
            }
        }
    }
    std::shared_ptr<AssetObject> giveBack;
    // A failed request was answered without an asset to unload: its references go back once its agent is done.
    if (m_Task && m_Task->Failed() && !m_Task->IsDependency() && !m_Task->IsScene()) giveBack = m_Task->GetAssetObject();
    // The task is dropped and the flags cleared before the references are given back, so anything
    // the walk sets off finds an agent without a task. The asset object had to be fetched
    // beforehand, as it is reached through the task.
    m_Task = nullptr;
    resourceObjectReady = false;
    m_ReadingResource = false;
    m_HoldsLoadingAssetName = false;
    // Only failed, non-scene main requests get here; tasks that are themselves dependencies are
    // left out.
    if (giveBack) m_ResourceLoader->GiveBackWalk(giveBack);
}

// Answers the task with a loaded asset. It uses m_Task without a test, so callers must have made
// sure that one is held.
void LoadResourceAgent::OnAssetObjectReady(const std::shared_ptr<AssetObject>& assetObject) {
    const std::shared_ptr<LoadResourceTaskBase> task = m_Task;
    if (task->IsScene()) m_ResourceLoader->AddSceneAsset(assetObject->AssetName(), assetObject);
    float duration = 0;
    // A default start time means the task was never stamped or was put back to waiting, and is
    // reported as a duration of 0 instead of the span since the clock's epoch.
    if (task->StartTime() != ObjectPool::DateTime{})
        duration = std::chrono::duration<float>(ObjectPool::ObjectPoolClock::Now() - task->StartTime()).count();
    // Done is set before the callback, so a helper event arriving while it runs is dropped by
    // HasTask.
    task->SetDone(true);
    task->OnLoadAssetSuccess(this, assetObject, duration);
}

void LoadResourceAgent::OnResourceObjectReady(const std::shared_ptr<ResourceObject>& resourceObject) {
    // Start, Update and the read completion can all arrive here for one task; only the first may
    // ask for the asset. Reset clears the flag for the next task.
    if (resourceObjectReady || !m_Task) return;
    // Set before LoadAsset, which may call back before it returns.
    resourceObjectReady = true;
    const std::shared_ptr<LoadResourceTaskBase> task = m_Task;
    const std::shared_ptr<ResourceInfo>& info = resourceObject->GetResourceInfo();
    m_Helper->LoadAsset(resourceObject->Target(), info ? info->GetResourceName().Name() : std::string(),
                        task->AssetName(), task->AssetType(), task->IsScene(), task->IsDependency(),
                        task->GetAssetObject(), task->IsRapidly());
}

// Common end of both read paths, file and parsed bytes. The caller name serves only the warning
// for a late callback.
void LoadResourceAgent::OnResourceLoaded(const ResFrameworkObject& resource, const char* caller) {
    if (!HasTask(caller)) return;
    const std::shared_ptr<ResourceObject> resourceObject = m_Task->GetResourceObject();
    if (!resourceObject) return;
    resourceObject->OnLoaded(resource);
    if (const auto& info = resourceObject->GetResourceInfo()) s_LoadingResourceNames().erase(info->GetResourceName().Name());
    m_ReadingResource = false;
    const std::shared_ptr<AssetObject> assetObject = m_Task->GetAssetObject();
    // The resource has just arrived, yet the asset object may still answer no; the task then stays
    // with the agent and Update asks again each frame.
    if (assetObject && assetObject->ResourceIsLoaded()) {
        // The request failed while its read was out. The resource stays loaded for others, but no
        // asset is loaded for this task.
        if (m_Task->Failed()) {
            ReleaseLoadingAssetName();
            m_Task->SetDone(true);
            return;
        }
        OnResourceObjectReady(resourceObject);
    }
}

// Ends the task with a failure, whether the error came from starting the read or from the helper.
void LoadResourceAgent::OnError(LoadResourceStatus status, const std::string& errorMessage) {
    // Comes before the task check, so the helper is stopped even if the task is already over.
    m_Helper->Reset();
    if (!HasTask("OnError")) return;
    const std::shared_ptr<LoadResourceTaskBase> task = m_Task;
    const std::shared_ptr<AssetObject> assetObject = task->GetAssetObject();
    const std::shared_ptr<ResourceInfo> info = task->GetResourceInfo();
    // The asset is no longer loading; requests waiting for it as a dependency hear why.
    if (assetObject && !assetObject->IsLoaded()) assetObject->OnLoadFailed(status, errorMessage);
    // The resource is not where it was recorded to be: it is marked not ready, removed from the
    // read-write table and queued for a background update unless it is queued already. The version
    // list is rewritten only if an entry was actually removed.
    if (status == LoadResourceStatus::NotExist && info) {
        info->MarkNotReady();
        ResourceManager& manager = m_ResourceLoader->GetResourceManager();
        const std::shared_ptr<IResourceUpdater>& updater = manager.GetResourceUpdater();
        const std::shared_ptr<ReadWriteResourceTable>& table = manager.ReadWriteResourceInfos();
        if (updater && table) {
            bool removed = false;
            {
                // The lock covers just the erase and is released before the updater is called,
                // because std::mutex cannot be locked twice by the same thread.
                std::lock_guard<std::mutex> lock(table->Lock);
                removed = table->Infos.erase(info->GetResourceName()) != 0;
            }
            if (removed) updater->GenerateReadWriteVersionList();
            if (!updater->HasResourceUpdateInBackground(info->GetResourceName()))
                updater->AddResourceUpdateInBackground(info);
        }
    }
    task->OnLoadAssetFailure(this, status, errorMessage);
    s_LoadingAssetNames().erase(task->AssetName());
    if (m_ReadingResource) {
        // The read ended: the resource object is no longer loading and may be read again or released.
        if (const std::shared_ptr<ResourceObject> resourceObject = task->GetResourceObject())
            resourceObject->SetIsLoading(false);
        if (info) s_LoadingResourceNames().erase(info->GetResourceName().Name());
    }
    // Cleared so that the Reset that follows does not undo the same claims again, by which time
    // another agent may hold them.
    m_ReadingResource = false;
    m_HoldsLoadingAssetName = false;
    task->SetDone(true);
}

// ---- helper events --------------------------------------------------------------------------------------

void LoadResourceAgent::OnLoadResourceAgentHelperUpdate(const LoadResourceAgentHelperUpdateEventArgs& e) {
    if (!HasTask("OnUpdate")) return;
    m_Task->OnLoadAssetUpdate(this, e.Type(), e.Progress());
}

void LoadResourceAgent::OnLoadResourceAgentHelperReadFileComplete(
    const LoadResourceAgentHelperReadFileCompleteEventArgs& e) {
    OnResourceLoaded(e.Resource(), "OnReadFileComplete");
}

void LoadResourceAgent::OnLoadResourceAgentHelperReadBytesComplete(
    const LoadResourceAgentHelperReadBytesCompleteEventArgs& e) {
    if (!HasTask("OnReadBytesComplete")) return;
    // Copied because decryption changes the bytes in place and the event's data is read-only here.
    std::vector<uint8_t> bytes = e.GetBytes();
    const std::shared_ptr<ResourceInfo> info = m_Task->GetResourceInfo();
    if (info && (info->GetLoadType() == LoadType::LoadFromMemoryAndQuickDecrypt ||
                 info->GetLoadType() == LoadType::LoadFromMemoryAndDecrypt)) {
        const ResourceName& name = info->GetResourceName();
        // Covers the whole buffer, from 0 to bytes.size(). The load type is passed along so that
        // one callback can tell quick from full decryption.
        m_DecryptResourceCallback(std::span<uint8_t>(bytes), 0, static_cast<int32_t>(bytes.size()), name.Name(),
                                  name.Variant().value_or(std::string()), name.Extension(), info->StorageInReadOnly(),
                                  info->FileSystemName(), static_cast<uint8_t>(info->GetLoadType()), info->Length(),
                                  info->HashCode());
    }
    // Plain LoadFromMemory bytes arrive here unchanged. The parse result comes back through the
    // parse event and OnResourceLoaded.
    m_Helper->ParseBytes(bytes, e.Rapidly());
}

void LoadResourceAgent::OnLoadResourceAgentHelperParseBytesComplete(
    const LoadResourceAgentHelperParseBytesCompleteEventArgs& e) {
    OnResourceLoaded(e.Resource(), "OnParseBytesComplete");
}

void LoadResourceAgent::OnLoadResourceAgentHelperLoadComplete(const LoadResourceAgentHelperLoadCompleteEventArgs& e) {
    if (!HasTask("OnLoadComplete")) return;
    const std::shared_ptr<AssetObject> assetObject = m_Task->GetAssetObject();
    if (!assetObject) {
        ResourceEngine::LogError("[LoadResourceAgent.OnLoadComplete]m_Task.AssetObject == null");
        return;
    }
    ResFrameworkObject asset = e.Asset();
    // When the whole resource was loaded, a sprite atlas is fetched again by its own name and type
    // instead of using the event's main asset. This happens only if the resource lists that name
    // and its target is an asset bundle; otherwise the event's asset stands.
    if (e.LoadResourceAll() && EndsWith(assetObject->AssetName(), ".spriteatlas")) {
        const std::shared_ptr<ResourceObject>& resource = assetObject->Resource();
        const std::shared_ptr<ResourceInfo>& info = resource ? resource->GetResourceInfo() : nullptr;
        if (info) {
            for (const std::string& name :
                 m_ResourceLoader->GetResourceManager().GetResourceAllAssets(info->GetResourceName().Name())) {
                if (name != assetObject->AssetName()) continue;
                if (ResourceEngine::IsAssetBundle(resource->Target()))
                    asset = ResourceEngine::LoadAsset(resource->Target(), name, assetObject->AssetType());
                break;
            }
        }
    }
    // An asset loaded in the meantime by another request is kept, so objects already handed out
    // are not replaced.
    if (!assetObject->IsAssetLoaded()) assetObject->OnLoaded(asset, e.SubAsset());
    // The name is released before the answer, so success callbacks already see the asset as no
    // longer loading.
    s_LoadingAssetNames().erase(m_Task->AssetName());
    m_HoldsLoadingAssetName = false;
    OnAssetObjectReady(assetObject);
}

void LoadResourceAgent::OnLoadResourceAgentHelperError(const LoadResourceAgentHelperErrorEventArgs& e) {
    OnError(e.Status(), e.ErrorMessage());
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
