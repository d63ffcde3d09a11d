/*
 * Serves asset and scene loads from two object pools and one task pool, and takes their references
 * back on unload. A load first walks the asset's dependency graph and takes one pool reference per
 * asset object it meets, then queues tasks for dependencies whose resources are not in memory, and
 * last queues its own task. A refused load undoes this before it reports the failure. Marks stored
 * on the asset objects, compared with counters in the loader, stand in for visited sets, so a new
 * pass begins by raising its counter. SetObjectPoolManager has to run before an agent helper is
 * added or a pool setting is changed.
 */
#include "resource/framework/resource/ResourceLoader.h"

#include "engine/io/SafeJoin.h"
#include "resource/framework/resource/LoadResourceAgent.h"
#include "resource/framework/objectpool/ObjectPoolManager.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceEngine.h"
#include "resource/framework/resource/ResourceManager.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace {
[[noreturn]] void Fail(const std::string& message) { throw ResFrameworkException(message); }
}  // namespace

// Lends a name buffer out of m_NameScratch, used as a stack whose depth counts the buffers in use.
// Nested loads each get their own: while an outer LoadAsset holds buffer 0, a LoadAsset made from
// its success callback takes buffer 1, and the outer name stays intact. Outer holders keep
// pointers into m_NameScratch, so it must be a container whose elements stay in place when it
// grows.
class ResourceLoader::ScratchName {
public:
    ScratchName(ResourceLoader& loader, const std::string& source) : m_Loader(loader) {
        // Grows only when every existing buffer is lent out; buffers are kept afterwards, so later
        // loads reuse their memory.
        if (loader.m_NameScratchDepth == loader.m_NameScratch.size()) loader.m_NameScratch.emplace_back();
        m_Name = &loader.m_NameScratch[loader.m_NameScratchDepth++];
        ResourceManager::FixName(source, *m_Name);
    }
    // Frees the newest buffer, so holders must end in the reverse order of their creation, which
    // plain local variables guarantee.
    ~ScratchName() { --m_Loader.m_NameScratchDepth; }
    // A copy would lower the depth a second time and free a buffer that an outer load still reads.
    ScratchName(const ScratchName&) = delete;
    ScratchName& operator=(const ScratchName&) = delete;
    const std::string& Get() const { return *m_Name; }

private:
    ResourceLoader& m_Loader;
    std::string* m_Name;
};

// ---- LoadBinaryInfo -------------------------------------------------------------------------------------

std::shared_ptr<LoadBinaryInfo> LoadBinaryInfo::Create(std::string binaryAssetName,
                                                       std::shared_ptr<ResourceInfo> resourceInfo,
                                                       const LoadBinaryCallbacks& loadBinaryCallbacks,
                                                       ResFrameworkUserData userData) {
    auto info = ReferencePool::Acquire<LoadBinaryInfo>();
    info->m_BinaryAssetName = std::move(binaryAssetName);
    info->m_ResourceInfo = std::move(resourceInfo);
    info->m_LoadBinaryCallbacks.emplace(loadBinaryCallbacks);
    info->m_UserData = std::move(userData);
    return info;
}

// Undoes the four assignments of Create, so a cleared object no longer holds on to its resource
// info, callbacks or user data.
void LoadBinaryInfo::Clear() {
    m_BinaryAssetName.clear();
    m_ResourceInfo = nullptr;
    m_LoadBinaryCallbacks.reset();
    m_UserData.reset();
}

// ---- set-up ---------------------------------------------------------------------------------------------

ResourceLoader::ResourceLoader(ResourceManager& resourceManager)
    : m_ResourceManager(resourceManager),
      m_LoadBytesCallbacks(Engine::MakeDelegate(this, &ResourceLoader::OnLoadBinarySuccess),
                           Engine::MakeDelegate(this, &ResourceLoader::OnLoadBinaryFailure)) {}

ResourceLoader::~ResourceLoader() = default;

// Makes a getter and setter pair for one pool setting. Before the pools exist the getter answers
// the default and the setter throws: AssetCapacity() gives 0 while SetAssetCapacity(8) fails.
// Afterwards the same call becomes m_AssetPool->SetCapacity(8), because Set##Member pastes the
// pool's setter name together.
#define TRAVOK_POOL_SETTING(Getter, Setter, Type, Pool, Member, Default)     \
    Type ResourceLoader::Getter() const { return Pool ? Pool->Member() : Default; } \
    void ResourceLoader::Setter(Type value) {                                 \
        if (!Pool) Fail("You must set object pool manager first.");           \
        Pool->Set##Member(value);                                             \
    }
TRAVOK_POOL_SETTING(AssetAutoReleaseInterval, SetAssetAutoReleaseInterval, float, m_AssetPool, AutoReleaseInterval, 0.0f)
TRAVOK_POOL_SETTING(AssetCapacity, SetAssetCapacity, int32_t, m_AssetPool, Capacity, 0)
TRAVOK_POOL_SETTING(AssetExpireTime, SetAssetExpireTime, float, m_AssetPool, ExpireTime, 0.0f)
TRAVOK_POOL_SETTING(AssetPriority, SetAssetPriority, int32_t, m_AssetPool, Priority, 0)
TRAVOK_POOL_SETTING(ResourceAutoReleaseInterval, SetResourceAutoReleaseInterval, float, m_ResourcePool,
                    AutoReleaseInterval, 0.0f)
TRAVOK_POOL_SETTING(ResourceCapacity, SetResourceCapacity, int32_t, m_ResourcePool, Capacity, 0)
TRAVOK_POOL_SETTING(ResourceExpireTime, SetResourceExpireTime, float, m_ResourcePool, ExpireTime, 0.0f)
TRAVOK_POOL_SETTING(ResourcePriority, SetResourcePriority, int32_t, m_ResourcePool, Priority, 0)
#undef TRAVOK_POOL_SETTING

void ResourceLoader::SetObjectPoolManager(const std::shared_ptr<ObjectPool::IObjectPoolManager>& objectPoolManager) {
    // Multi-spawn pools let several requests hold the same object at once; the graph walks below
    // depend on this, as each of them adds its own reference.
    m_AssetPool = objectPoolManager->CreateMultiSpawnObjectPool<AssetObject>("Asset Pool");
    m_ResourcePool = objectPoolManager->CreateMultiSpawnObjectPool<ResourceObject>("Resource Pool");
}

void ResourceLoader::AddLoadResourceAgentHelper(std::shared_ptr<ILoadResourceAgentHelper> loadResourceAgentHelper,
                                                std::shared_ptr<IResourceHelper> resourceHelper,
                                                const std::string& readOnlyPath, const std::string& readWritePath,
                                                DecryptResourceCallback decryptResourceCallback) {
    if (!m_AssetPool || !m_ResourcePool) Fail("You must set object pool manager first.");
    // An empty callback selects the loader's own decryption, so the agent is always built with a
    // callback that is set.
    if (!decryptResourceCallback)
        decryptResourceCallback = Engine::MakeDelegate(this, &ResourceLoader::DefaultDecryptResourceCallback);
    // Every call hands its agent to the task pool, but this member names only the latest one.
    // Asset and resource objects created later take their resource helper from it, or null if no
    // agent was added yet.
    agent = std::make_shared<LoadResourceAgent>(std::move(loadResourceAgentHelper), std::move(resourceHelper), this,
                                                readOnlyPath, readWritePath, std::move(decryptResourceCallback));
    m_TaskPool.AddAgent(agent);
}

void ResourceLoader::SetLoadResourceCallbacks(ResFrameworkAction<> onAgentNotEnough, ResFrameworkAction<> onHanging) {
    m_TaskPool.OnAgentNotEnough = std::move(onAgentNotEnough);
    m_TaskPool.OnHanging = std::move(onHanging);
}

// The task pool stops first, while the scene map and the state shared by the agents are still in
// place. The scene map is then emptied without unspawning its objects.
void ResourceLoader::Shutdown() {
    m_TaskPool.Shutdown();
    m_SceneToAssetMap.clear();
    LoadResourceAgent::Clear();
}

// ---- lookups --------------------------------------------------------------------------------------------

std::shared_ptr<ResourceInfo> ResourceLoader::GetResourceInfo(const std::string& assetName) {
    if (assetName.empty()) {
        ResourceEngine::EngineWarning("assetName null");
        return nullptr;
    }
    // Goes from asset name to asset info to resource info. Null therefore means an empty name, an
    // asset the tables do not know, or an asset whose resource they do not know.
    const std::shared_ptr<AssetInfo> assetInfo = m_ResourceManager.GetAssetInfo(assetName);
    return assetInfo ? m_ResourceManager.GetResourceInfo(assetInfo->GetResourceName()) : nullptr;
}

HasAssetResult ResourceLoader::HasAsset(const std::string& assetName) {
    const std::shared_ptr<ResourceInfo> info = GetResourceInfo(assetName);
    if (!info) return HasAssetResult::NotExist;
    // In the UpdatableWhilePlaying mode a resource that is not ready still counts as present,
    // since a load request will fetch it; the answer then tells how it is stored. In the other
    // modes the same resource gives NotReady.
    if (!info->Ready() && m_ResourceManager.GetResourceMode() != ResourceMode::UpdatableWhilePlaying)
        return HasAssetResult::NotReady;
    if (info->IsLoadFromBinary())
        return info->UseFileSystem() ? HasAssetResult::BinaryOnFileSystem : HasAssetResult::BinaryOnDisk;
    return info->UseFileSystem() ? HasAssetResult::AssetOnFileSystem : HasAssetResult::AssetOnDisk;
}

// Answers whether an asset may be loaded now. On false the outputs show how far the lookup got:
// both null for an unknown name, only assetInfo set for an unknown resource, both set for a
// resource that is not ready. The walk and the choice between NotReady and NotExist rely on this.
bool ResourceLoader::CheckAssetInfo(const std::string& assetName, std::shared_ptr<AssetInfo>& assetInfo,
                                    std::shared_ptr<ResourceInfo>& resourceInfo) {
    assetInfo = nullptr;
    resourceInfo = nullptr;
    if (assetName.empty()) return false;
    assetInfo = m_ResourceManager.GetAssetInfo(assetName);
    if (!assetInfo) return false;
    resourceInfo = m_ResourceManager.GetResourceInfo(assetInfo->GetResourceName());
    if (!resourceInfo) return false;
    // Only a translation the table knows replaces a name, so a missing dependency is not prefixed again
    // on every walk.
    for (std::string& dependency : assetInfo->GetDependencyAssetNames()) {
        // The list belongs to the asset info itself, so a translated name stays there and later
        // walks stop at this test.
        if (m_ResourceManager.HasAssetName(dependency)) continue;
        std::string translated = m_ResourceManager.TranslateToVariant(dependency);
        if (m_ResourceManager.HasAssetName(translated)) dependency = std::move(translated);
    }
    return m_ResourceManager.GetResourceMode() == ResourceMode::UpdatableWhilePlaying || resourceInfo->Ready();
}

// Runs CheckAssetInfo and replaces assetName with the name in the table, even when the answer is
// false, so that messages show that name. The dependency list is a pointer into the asset info,
// not a copy, and is null unless both infos were found.
bool ResourceLoader::CheckAsset(std::string& assetName, std::shared_ptr<ResourceInfo>& resourceInfo,
                                std::vector<std::string>** dependencyAssetNames) {
    std::shared_ptr<AssetInfo> assetInfo;
    const bool result = CheckAssetInfo(assetName, assetInfo, resourceInfo);
    if (assetInfo) assetName = assetInfo->AssetName();
    if (dependencyAssetNames != nullptr)
        *dependencyAssetNames = assetInfo && resourceInfo ? &assetInfo->GetDependencyAssetNames() : nullptr;
    return result;
}

// ---- object graph ---------------------------------------------------------------------------------------

std::shared_ptr<AssetObject> ResourceLoader::CreateOrSpawnAssetObject(const std::string& assetName,
                                                                      const std::type_info* assetType) {
    // Raising both counters makes the marks of earlier walks stale. The circle mark says an object
    // was visited by WalkAssetObject, the count mark that this request already took its reference.
    // They differ for an object reached through SpawnDependencies, which is counted but not yet
    // visited. If A needs B and C and both need D, D is met twice but gains one reference.
    ++m_CircleMark;
    ++m_CountMark;
    return WalkAssetObject(assetName, assetType);
}

// Recursive part of the walk; it relies on the counters raised by CreateOrSpawnAssetObject. Null
// means the asset was refused and no reference was taken for it.
std::shared_ptr<AssetObject> ResourceLoader::WalkAssetObject(const std::string& assetName,
                                                             const std::type_info* assetType, bool dependency) {
    std::shared_ptr<AssetInfo> assetInfo;
    std::shared_ptr<ResourceInfo> resourceInfo;
    // A requested asset must pass the whole check, but a dependency gets through once both infos
    // are found, even if its resource is not ready. It then stays in the graph, where
    // LoadDependencyAsset can refuse it and the load fails with DependencyError instead of going
    // on without it.
    if (!CheckAssetInfo(assetName, assetInfo, resourceInfo) && !(dependency && resourceInfo)) return nullptr;
    const std::string* name = &assetInfo->AssetName();

    // A specific type becomes part of the pool key, so one asset requested as two such types gives
    // two pool objects. No type, or the base object type, uses the plain name.
    const bool typed = assetType != nullptr && !ResourceEngine::IsBaseObjectType(assetType);
    std::string typedKey;
    if (typed) typedKey = ResourceManager::GetAssetFullName(*name, assetType);
    const std::string& key = typed ? typedKey : *name;

    std::shared_ptr<AssetObject> assetObject = m_AssetPool->Peek(key);
    if (assetObject && assetObject->m_CircleMark == m_CircleMark) return assetObject;  // a dependency cycle ends here
    if (assetObject) {
        assetObject->m_CircleMark = m_CircleMark;
        // The object may already have been counted in this walk through SpawnDependencies; a
        // second Spawn would leave a reference that one unspawn of the root does not return.
        if (assetObject->m_CountMark != m_CountMark) {
            m_AssetPool->Spawn(key);
            assetObject->m_CountMark = m_CountMark;
        }
        // An object already in the pool has its dependency objects attached, so they are counted
        // directly and not looked up by name again.
        SpawnDependencies(assetObject);
        return assetObject;
    }

    // The reference on the resource object is taken only when an asset object is created; later
    // requests for the same asset object add none.
    const std::shared_ptr<ResourceObject> resourceObject = CreateOrSpawnResourceObject(resourceInfo);
    assetObject = AssetObject::Create(key, *name, assetType, ResFrameworkObject(), resourceObject,
                                      agent ? agent->ResourceHelper() : nullptr, this);
    // Must come before the dependencies are walked, together with both marks. With A needing B and
    // B needing A, the inner visit to A then finds this object in the pool and stops at the circle
    // mark; otherwise the recursion would not end.
    m_AssetPool->Register(assetObject, true);
    assetObject->m_CircleMark = m_CircleMark;
    assetObject->m_CountMark = m_CountMark;

    std::vector<std::shared_ptr<AssetObject>> dependencies;
    const std::vector<std::string>& dependencyAssetNames = assetInfo->GetDependencyAssetNames();
    dependencies.reserve(dependencyAssetNames.size());
    for (const std::string& dependencyName : dependencyAssetNames) {
        std::shared_ptr<AssetObject> dependency = WalkAssetObject(dependencyName, nullptr, true);
        // The tables lack this dependency or its resource. It is left out of the list and the
        // asset is loaded without it.
        if (!dependency) continue;
        if (!dependency->Resource()) Fail("Can not find dependency resource. " + dependency->DisplayName());
        // Also links the two resources, not just the assets; UnloadResource later reads such links
        // to refuse an unload.
        resourceObject->AddDependencyResource(dependency->Resource());
        dependencies.push_back(std::move(dependency));
    }
    assetObject->SetDependencyAssets(std::move(dependencies));
    return assetObject;
}

std::shared_ptr<ResourceObject> ResourceLoader::CreateOrSpawnResourceObject(
    const std::shared_ptr<ResourceInfo>& resourceInfo) {
    const ResourceName& resourceName = resourceInfo->GetResourceName();
    // Spawn answers null when the pool has no object of that name, and only then is one created
    // and registered.
    std::shared_ptr<ResourceObject> resourceObject = m_ResourcePool->Spawn(resourceName.Name());
    if (resourceObject) return resourceObject;
    resourceObject = ResourceObject::Create(resourceName.Name(), resourceName.RawName(), ResFrameworkObject(),
                                            agent ? agent->ResourceHelper() : nullptr, this);
    // Set before the object is handed out, because the load methods read the readiness and storage
    // kind through Resource()->GetResourceInfo().
    resourceObject->SetResourceInfo(resourceInfo);
    m_ResourcePool->Register(resourceObject, true);
    return resourceObject;
}

// Takes one reference on each object below assetObject that this walk has not counted yet. The
// count mark is set before the recursion, which both ends cycles and keeps a shared dependency
// from being counted twice.
void ResourceLoader::SpawnDependencies(const std::shared_ptr<AssetObject>& assetObject) {
    const auto& dependencies = assetObject->DependencyAssets();
    for (size_t i = 0; i < dependencies.size(); ++i) {
        const std::shared_ptr<AssetObject>& dependency = dependencies[i];
        // A broken entry is logged with its position and skipped; its siblings still get their
        // references.
        if (!dependency || dependency->Name().empty()) {
            ResourceEngine::LogError("AssetObject.SpawnDependencies failed. {0} deps: {1}/{2}", assetObject->DisplayName(),
                                     static_cast<int32_t>(i), static_cast<int32_t>(dependencies.size()));
            continue;
        }
        if (dependency->m_CountMark == m_CountMark) continue;
        dependency->m_CountMark = m_CountMark;
        m_AssetPool->Spawn(dependency->Name());
        SpawnDependencies(dependency);
    }
}

void ResourceLoader::GiveBackWalk(const std::shared_ptr<AssetObject>& root) {
    // One unspawn of the root cascades once through its whole closure: the references the walk took.
    if (root) UnspawnAssetObject(root, false);
}

// Tells whether the resources of an asset and of everything it depends on are loaded. It uses an
// explicit stack instead of recursion, and marks objects when they are pushed, so cycles end and
// shared dependencies are checked once. The stack is a member shared between calls, so one call
// must finish before the next starts.
bool ResourceLoader::ClosureResourcesLoaded(const AssetObject& assetObject) {
    const uint64_t mark = ++m_VisitMark;
    // An earlier call that answered false may have left entries behind, as it returns at the first
    // resource that is not loaded.
    m_VisitStack.clear();
    assetObject.m_VisitMark = mark;
    m_VisitStack.push_back(&assetObject);
    while (!m_VisitStack.empty()) {
        const AssetObject* current = m_VisitStack.back();
        m_VisitStack.pop_back();
        // An object without a resource counts as not loaded.
        if (!current->Resource() || !current->Resource()->IsResourceLoaded()) return false;
        for (const auto& dependency : current->DependencyAssets()) {
            if (!dependency || dependency->m_VisitMark == mark) continue;
            dependency->m_VisitMark = mark;
            m_VisitStack.push_back(dependency.get());
        }
    }
    return true;
}

void ResourceLoader::UnspawnAssetObject(const std::shared_ptr<AssetObject>& assetObject, bool forceRelease) {
    if (!m_AssetPool || !assetObject) return;
    for (const auto& record : m_AssetPool->GetAll()[assetObject->Name()]) {
        // The name only narrows the search; the record must hold this very object. If none does,
        // the call changes nothing.
        if (record->Target() != assetObject) continue;
        const auto held = record;  // the unspawn may release the record
        m_AssetPool->UnspawnInternalObject(held, forceRelease, true);
        return;
    }
}

// Same search in the resource pool, except that the caller decides on unloadAllLoadedObjects,
// which the asset version fixes to true.
void ResourceLoader::UnspawnResourceObject(const std::shared_ptr<ResourceObject>& resourceObject, bool forceRelease,
                                           bool unloadAllLoadedObjects) {
    if (!m_ResourcePool || !resourceObject) return;
    for (const auto& record : m_ResourcePool->GetAll()[resourceObject->Name()]) {
        if (record->Target() != resourceObject) continue;
        const auto held = record;
        m_ResourcePool->UnspawnInternalObject(held, forceRelease, unloadAllLoadedObjects);
        return;
    }
}

// Builds the path of the file that holds a resource. With a file system the file is the pack: a
// pack named "ui" gives "ui." plus the default extension inside the folder. Without one it is the
// resource's own full name.
std::string ResourceLoader::GetResourcePath(const ResourceInfo& resourceInfo) const {
    const std::string& folder =
        resourceInfo.StorageInReadOnly() ? m_ResourceManager.ReadOnlyPath() : m_ResourceManager.ReadWritePath();
    const std::string file = resourceInfo.UseFileSystem()
                                 ? resourceInfo.FileSystemName() + "." + ResourceManager::DefaultExtension
                                 : resourceInfo.GetResourceName().FullName();
    // An empty result means there is no usable path: the folder is not set, or the name would not
    // stay a relative path below it. Callers have to test for it.
    if (folder.empty() || !Engine::IsSafeRelativePath(file)) return std::string();
    return Utility::Path::GetRegularPath(Engine::SafeJoin(folder, file));
}

// ---- asset loads ----------------------------------------------------------------------------------------

void ResourceLoader::FailLoad(const LoadAssetCallbacks& callbacks, const std::string& assetName,
                              LoadResourceStatus status, const std::string& message,
                              const ResFrameworkUserData& userData) {
    // Without a failure callback the error is thrown. Either way control leaves the loader here,
    // so callers finish their clean-up before they call this.
    if (!callbacks.LoadAssetFailureCallback()) Fail(message);
    callbacks.LoadAssetFailureCallback()(assetName, status, message, userData);
}

void ResourceLoader::FailScene(const LoadSceneCallbacks& callbacks, const std::string& sceneAssetName,
                               LoadResourceStatus status, const std::string& message,
                               const ResFrameworkUserData& userData) {
    if (!callbacks.LoadSceneFailureCallback()) Fail(message);
    callbacks.LoadSceneFailureCallback()(sceneAssetName, status, message, userData);
}

// Prepares one dependency and everything below it for loading, deepest first. False means it was
// refused; the tasks already queued further down stay queued until LoadDependencies withdraws
// them.
bool ResourceLoader::LoadDependencyAsset(const std::shared_ptr<AssetObject>& assetObject, int32_t priority,
                                         const std::shared_ptr<LoadResourceTaskBase>& mainTask,
                                         const ResFrameworkUserData& userData, bool rapidly) {
    if (!mainTask) Fail("Main task is invalid.");
    if (assetObject->IsLoaded() || assetObject->m_LoadMark == m_LoadMark) return true;  // done, or met again in a cycle
    assetObject->m_LoadMark = m_LoadMark;
    // Read before a task is created, so that a later undo resets the loading state only if this
    // request was the one to set it.
    const bool loading = assetObject->IsLoading();
    // Loading with its resources in place: whoever loads it needs no agent to be freed.
    if (loading && assetObject->ResourceIsLoaded()) return true;
    const std::shared_ptr<ResourceInfo>& info = assetObject->Resource()->GetResourceInfo();
    // A binary resource can not serve as a dependency asset; refused before any state has changed.
    if (info->IsLoadFromBinary()) return false;
    // Outside the download-while-playing mode no request fetches a resource that is not ready (its file may have
    // proved missing or broken): refused, as a request for the asset itself is.
    if (!info->Ready() && m_ResourceManager.GetResourceMode() != ResourceMode::UpdatableWhilePlaying) return false;
    // An object another request is loading still gets a task of this request's own, queued ahead of it with its
    // priority: the other task may sit behind this one in the queue, and waiting for it could hold the last agent.
    std::shared_ptr<LoadDependencyAssetTask> task;
    // Only a resource that is not in memory needs a task. If it is loaded, the object is just
    // marked as loading, and its own dependencies are passed the caller's main task instead.
    if (!assetObject->ResourceIsLoaded()) {
        task = LoadDependencyAssetTask::Create(assetObject, priority, mainTask, userData, rapidly);
    } else {
        assetObject->OnLoading(false);
        assetObject->SetDelayLoad();
    }
    for (const auto& dependency : assetObject->DependencyAssets()) {
        if (!LoadDependencyAsset(dependency, priority, task ? task : mainTask, userData, rapidly)) {
            // This task was not queued yet, so it is released here directly and not through
            // WithdrawQueuedDependencies.
            if (task) {
                if (!loading) assetObject->OnLoadError();
                ReferencePool::Release(task);
            }
            return false;
        }
    }
    if (task) {
        // Added after the recursion, so a chain A, B, C, where A is the request, enters the pool
        // as C, B and then A's own task.
        m_TaskPool.AddTask(task);
        m_QueuedDependencyTasks.emplace_back(task, !loading);
    }
    // Reached with a resource that is not ready only in the UpdatableWhilePlaying mode, as the
    // test above refuses it in the others.
    if (!info->Ready()) m_ResourceManager.UpdateResource(info->GetResourceName());
    return true;
}

void ResourceLoader::WithdrawQueuedDependencies() {
    for (const auto& [task, setLoading] : m_QueuedDependencyTasks) {
        // The asset object is read from the task before RemoveTask, and its loading state is reset
        // only where this request had set it; another request may still be loading the same
        // object.
        if (const std::shared_ptr<AssetObject> assetObject = task->GetAssetObject())
            if (setLoading) assetObject->OnLoadError();
        m_TaskPool.RemoveTask(task->SerialId());
    }
    m_QueuedDependencyTasks.clear();
}

// All or nothing: either every dependency is accepted, or the tasks queued by this call are
// withdrawn. The main task itself stays with the caller in both cases.
bool ResourceLoader::LoadDependencies(const std::shared_ptr<AssetObject>& assetObject, int32_t priority,
                                      const std::shared_ptr<LoadResourceTaskBase>& mainTask,
                                      const ResFrameworkUserData& userData, bool rapidly, std::string& refusedName) {
    m_QueuedDependencyTasks.clear();
    ++m_LoadMark;
    // Marks the root too, so a dependency that leads back to it is accepted at once and no
    // dependency task is made for the root.
    assetObject->m_LoadMark = m_LoadMark;
    for (const auto& dependency : assetObject->DependencyAssets()) {
        if (LoadDependencyAsset(dependency, priority, mainTask, userData, rapidly)) continue;
        // Names the direct dependency, even if the refusal came from deeper down: with A needing B
        // and B needing C, a refused C is reported as B.
        refusedName = dependency->AssetName();
        WithdrawQueuedDependencies();
        return false;
    }
    // Forgets only the undo record; the tasks stay in the task pool.
    m_QueuedDependencyTasks.clear();
    return true;
}

// The walk's references belong to the request. They are given back here when the load is refused,
// and otherwise stay until the asset is unloaded. The success or failure callback may run before
// this method returns.
void ResourceLoader::LoadAsset(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                               const LoadAssetCallbacks& loadAssetCallbacks, const ResFrameworkUserData& userData,
                               bool rapidly) {
    // Keeps the fixed name valid through the callbacks below, even if one of them starts another
    // load.
    const ScratchName scratch(*this, assetName);
    const std::string& name = scratch.Get();
    const std::shared_ptr<AssetObject> assetObject = CreateOrSpawnAssetObject(name, assetType);
    if (assetObject) {
        if (assetObject->IsLoaded()) {
            const ResFrameworkObject asset = assetObject->GetRealAsset();
            // Already loaded: the callback runs at once with a duration of 0, no task is queued,
            // and the reference just taken is the caller's to unload.
            loadAssetCallbacks.LoadAssetSuccessCallback()(name, asset, 0.0f, userData);
            return;
        }
        const std::shared_ptr<ResourceInfo>& info = assetObject->Resource()->GetResourceInfo();
        if (info->IsLoadFromBinary()) {
            GiveBackWalk(assetObject);
            FailLoad(loadAssetCallbacks, name, LoadResourceStatus::TypeError,
                     Utility::Text::Format("Can not load asset '{0}' which is a binary asset.", name), userData);
            return;
        }
        // Taken before the task is created. An object that another request is already loading must
        // keep its state if this request is refused.
        const bool fresh = !assetObject->IsLoading();
        std::shared_ptr<LoadAssetTask> task =
            LoadAssetTask::Create(assetObject, priority, loadAssetCallbacks, userData, rapidly);
        std::string refused;
        if (!LoadDependencies(assetObject, priority, task, userData, rapidly, refused)) {
            // The undo runs from the loading state to the task to the walk's references, and the
            // report comes last because it may throw or start another load.
            if (fresh) assetObject->OnLoadError();
            ReferencePool::Release(task);
            GiveBackWalk(assetObject);
            FailLoad(loadAssetCallbacks, name, LoadResourceStatus::DependencyError,
                     Utility::Text::Format("Can not load dependency asset '{0}' when load asset '{1}'.", refused, name),
                     userData);
            return;
        }
        // Queued after its dependencies' tasks. The update is requested only once the task is
        // waiting for it.
        m_TaskPool.AddTask(std::move(task));
        if (!info->Ready()) m_ResourceManager.UpdateResource(info->GetResourceName());
        return;
    }

    // The walk gives no reason for a refusal, so the check is run again to find one: a known
    // resource that is not ready gives NotReady, an unknown asset or resource NotExist.
    std::string checkedName = name;
    std::shared_ptr<ResourceInfo> info;
    CheckAsset(checkedName, info, nullptr);
    const LoadResourceStatus status = info && !info->Ready() ? LoadResourceStatus::NotReady : LoadResourceStatus::NotExist;
    FailLoad(loadAssetCallbacks, checkedName, status, Utility::Text::Format("Can not load asset '{0}'.", checkedName),
             userData);
}

// Only looks the object up and takes no reference; null before the pools are set.
std::shared_ptr<AssetObject> ResourceLoader::PeekAssetObject(const ResFrameworkObject& asset) {
    return m_AssetPool ? m_AssetPool->Peek(asset) : nullptr;
}

void ResourceLoader::UnloadAsset(const ResFrameworkObject& asset) { m_AssetPool->UnspawnTarget(asset, false); }

void ResourceLoader::UnloadAssetImmediately(const ResFrameworkObject& asset) { m_AssetPool->UnspawnTarget(asset, true); }

// The pool key is rebuilt from the table's name and the type, so assetType has to match the one
// used for the load. An unknown asset is ignored.
void ResourceLoader::UnloadAssetByName(const std::string& assetName, const std::type_info* assetType,
                                       bool forceRelease) {
    const std::string name = ResourceManager::FixName(assetName);
    const std::shared_ptr<AssetInfo> assetInfo = m_ResourceManager.GetAssetInfo(name);
    if (!assetInfo || !m_AssetPool) return;
    m_AssetPool->UnspawnByName(ResourceManager::GetAssetFullName(assetInfo->AssetName(), assetType), forceRelease);
}

// Unloads an asset whose resource stands alone: it must have exactly one reference and no resource
// links in either direction. Each failed condition is logged and leaves the pool as it was.
void ResourceLoader::UnloadResource(const ResFrameworkObject& asset, bool forceRelease) {
    if (!asset) {
        ResourceEngine::LogError("[UnloadResource]asset = null");
        return;
    }
    const std::shared_ptr<ObjectPool::ObjectPoolRecord<AssetObject>> record =
        m_AssetPool ? m_AssetPool->GetInternalObject(asset) : nullptr;
    // Worked out before the record is tested, so that the messages below can name the asset even
    // when no record exists.
    const std::string text = record && record->Target() ? record->Target()->ToString() : asset.TypeFullName();
    if (!record) {
        ResourceEngine::LogError("[UnloadResource]Not found internalObject, asset = {0}", text);
        return;
    }
    // More than one reference means another request still uses the asset.
    if (record->SpawnCount() != 1) {
        ResourceEngine::LogError("[UnloadResource]SpawnCount != 1, asset = {0}", text);
        return;
    }
    const std::shared_ptr<AssetObject> assetObject = record->Target();
    if (!assetObject) {
        ResourceEngine::LogError("[UnloadResource]Not found assetObject, asset = {0}", text);
        return;
    }
    const std::shared_ptr<ResourceObject>& resource = assetObject->Resource();
    if (resource && !resource->BeDependencyResources().empty()) {
        ResourceEngine::LogError("[UnloadResource]BeDependencyResources.Count > 0, asset = {0}, count = {1}", text,
                                 static_cast<int32_t>(resource->BeDependencyResources().size()));
        return;
    }
    if (resource && !resource->DependencyResources().empty()) {
        ResourceEngine::LogError("[UnloadResource]DependencyResources.Any(), asset = {0}", text);
        return;
    }
    // Passes false where UnspawnAssetObject passes true, so the pool is told not to unload all
    // loaded objects.
    m_AssetPool->UnspawnInternalObject(record, forceRelease, false);
}

// ---- scenes ---------------------------------------------------------------------------------------------

void ResourceLoader::LoadScene(const std::string& sceneAssetName, int32_t priority,
                               const LoadSceneCallbacks& loadSceneCallbacks, const ResFrameworkUserData& userData) {
    // Follows the same steps as LoadAsset, but with no type in the key and no short cut for a
    // loaded asset: a scene task is queued even then.
    std::string name;
    ResourceManager::FixName(sceneAssetName, name);
    const std::shared_ptr<AssetObject> assetObject = CreateOrSpawnAssetObject(name, nullptr);
    if (!assetObject) {
        // Refused by the asset check: answered like a refused asset load.
        std::string checkedName = name;
        std::shared_ptr<ResourceInfo> info;
        CheckAsset(checkedName, info, nullptr);
        FailScene(loadSceneCallbacks, checkedName,
                  info && !info->Ready() ? LoadResourceStatus::NotReady : LoadResourceStatus::NotExist,
                  Utility::Text::Format("Can not load scene asset '{0}'.", checkedName), userData);
        return;
    }
    const std::shared_ptr<ResourceInfo>& info = assetObject->Resource()->GetResourceInfo();
    if (info->IsLoadFromBinary()) {
        GiveBackWalk(assetObject);
        FailScene(loadSceneCallbacks, name, LoadResourceStatus::TypeError,
                  Utility::Text::Format("Can not load scene asset '{0}' which is a binary asset.", name), userData);
        return;
    }
    // IsLoaded is tested as well, because a loaded asset gets this far and a refused dependency
    // must not reset it.
    const bool fresh = !assetObject->IsLoaded() && !assetObject->IsLoading();
    std::shared_ptr<LoadSceneTask> task = LoadSceneTask::Create(assetObject, priority, loadSceneCallbacks, userData);
    std::string refused;
    if (!LoadDependencies(assetObject, priority, task, userData, false, refused)) {
        if (fresh) assetObject->OnLoadError();
        ReferencePool::Release(task);
        GiveBackWalk(assetObject);
        FailScene(loadSceneCallbacks, name, LoadResourceStatus::DependencyError,
                  Utility::Text::Format("Can not load dependency asset '{0}' when load scene '{1}'.", refused, name),
                  userData);
        return;
    }
    m_TaskPool.AddTask(std::move(task));
    if (!info->Ready()) m_ResourceManager.UpdateResource(info->GetResourceName());
}

// The key must be the fixed name, since UnloadScene fixes its argument before the lookup. A second
// entry of the same name replaces the first.
void ResourceLoader::AddSceneAsset(const std::string& sceneAssetName, const std::shared_ptr<AssetObject>& assetObject) {
    m_SceneToAssetMap[sceneAssetName] = assetObject;
}

void ResourceLoader::UnloadScene(const std::string& sceneAssetName, const UnloadSceneCallbacks& unloadSceneCallbacks,
                                 const ResFrameworkUserData& userData) {
    const std::shared_ptr<IResourceHelper>& resourceHelper = m_ResourceManager.GetResourceHelper();
    // Tested before the map is touched, so a throw here leaves the scene registered and it can
    // still be unloaded later.
    if (!resourceHelper) Fail("You must set resource helper first.");
    const std::string name = ResourceManager::FixName(sceneAssetName);
    auto it = m_SceneToAssetMap.find(name);
    if (it == m_SceneToAssetMap.end())
        Fail(Utility::Text::Format("Can not find asset of scene '{0}'.", sceneAssetName));
    // A copy of the pointer, not a reference, because the erase destroys the map's entry. With the
    // entry gone, a second unload of the same scene throws instead of giving its reference back
    // twice.
    const std::shared_ptr<AssetObject> assetObject = it->second;
    m_SceneToAssetMap.erase(it);
    UnspawnAssetObject(assetObject, false);
    resourceHelper->UnloadScene(name, unloadSceneCallbacks, userData);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
