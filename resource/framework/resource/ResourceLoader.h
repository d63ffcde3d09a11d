#pragma once
// ResourceLoader: the resource manager's loader. It turns asset, scene and binary requests into pooled
// objects ("Asset Pool", "Resource Pool") and queued load tasks, run by one load agent per engine helper.
//
//   object graph   one request takes exactly one reference on every asset object of its dependency closure
//   asset loads    answered at once when loaded; otherwise a task per asset whose resources are not loaded
//   scenes         loaded additively out of their bundles; unloaded through the resource helper
//   binaries       raw bytes of binary resources, from files (asynchronous) or file packs (at once)
//   synchronous    LoadAssetImmediate loads an asset with its closure within the call; none, with nothing
//                  left loading or held, when a bundle of the closure cannot be opened
//   decryption     the default: XOR with the resource's hash code, quick (first 220 bytes) or full
//
// Main thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "resource/framework/resource/AssetObject.h"
#include "resource/framework/filesystem/FileSystemBuffer.h"
#include "resource/framework/objectpool/IObjectPoolManager.h"
#include "resource/framework/resource/ILoadResourceAgentHelper.h"
#include "resource/framework/resource/IResourceHelper.h"
#include "resource/framework/resource/LoadAssetCallbacks.h"
#include "resource/framework/resource/LoadResourceTaskBase.h"
#include "resource/framework/versionlist/ResourceInfo.h"
#include "resource/framework/resource/ResourceObject.h"
#include "resource/framework/core/TaskPool.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ResourceManager;
class LoadResourceAgent;

// A pointer for handing an object to an interface that only compares it (it does not keep it).
template <typename T>
std::shared_ptr<T> Unowned(T* object) {
    return std::shared_ptr<T>(std::shared_ptr<T>(), object);
}

// One asynchronous binary read in flight (the user data of the resource helper's read).
class LoadBinaryInfo final : public IReference {
public:
    static std::shared_ptr<LoadBinaryInfo> Create(std::string binaryAssetName, std::shared_ptr<ResourceInfo> resourceInfo,
                                                  const LoadBinaryCallbacks& loadBinaryCallbacks,
                                                  ResFrameworkUserData userData);
    const std::string& BinaryAssetName() const { return m_BinaryAssetName; }
    const std::shared_ptr<ResourceInfo>& GetResourceInfo() const { return m_ResourceInfo; }
    const LoadBinaryCallbacks& GetLoadBinaryCallbacks() const { return *m_LoadBinaryCallbacks; }
    const ResFrameworkUserData& UserData() const { return m_UserData; }
    void Clear() override;

private:
    std::string m_BinaryAssetName;
    std::shared_ptr<ResourceInfo> m_ResourceInfo;
    std::optional<LoadBinaryCallbacks> m_LoadBinaryCallbacks;
    ResFrameworkUserData m_UserData;
};

class ResourceLoader {
public:
    static constexpr int32_t CachedHashBytesLength = 4;
    using AssetPoolPtr = std::shared_ptr<ObjectPool::IObjectPool<AssetObject>>;
    using ResourcePoolPtr = std::shared_ptr<ObjectPool::IObjectPool<ResourceObject>>;

    explicit ResourceLoader(ResourceManager& resourceManager);
    ~ResourceLoader();
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    // ---- agents and pools ----
    int32_t TotalAgentCount() const { return m_TaskPool.TotalAgentCount(); }
    int32_t FreeAgentCount() const { return m_TaskPool.FreeAgentCount(); }
    int32_t WorkingAgentCount() const { return m_TaskPool.WorkingAgentCount(); }
    int32_t WaitingTaskCount() const { return m_TaskPool.WaitingTaskCount(); }
    TaskPool<LoadResourceTaskBase>& GetTaskPool() { return m_TaskPool; }

    float AssetAutoReleaseInterval() const;
    void SetAssetAutoReleaseInterval(float value);
    int32_t AssetCapacity() const;
    void SetAssetCapacity(int32_t value);
    float AssetExpireTime() const;
    void SetAssetExpireTime(float value);
    int32_t AssetPriority() const;
    void SetAssetPriority(int32_t value);
    float ResourceAutoReleaseInterval() const;
    void SetResourceAutoReleaseInterval(float value);
    int32_t ResourceCapacity() const;
    void SetResourceCapacity(int32_t value);
    float ResourceExpireTime() const;
    void SetResourceExpireTime(float value);
    int32_t ResourcePriority() const;
    void SetResourcePriority(int32_t value);
    const AssetPoolPtr& AssetPool() const { return m_AssetPool; }
    const ResourcePoolPtr& ResourcePool() const { return m_ResourcePool; }

    void SetObjectPoolManager(const std::shared_ptr<ObjectPool::IObjectPoolManager>& objectPoolManager);
    void AddLoadResourceAgentHelper(std::shared_ptr<ILoadResourceAgentHelper> loadResourceAgentHelper,
                                    std::shared_ptr<IResourceHelper> resourceHelper, const std::string& readOnlyPath,
                                    const std::string& readWritePath, DecryptResourceCallback decryptResourceCallback);
    void SetLoadResourceAgentHelperCount(int32_t count) { m_TaskPool.SetAgentCount(count); }
    void SetLoadResourceCallbacks(ResFrameworkAction<> onAgentNotEnough, ResFrameworkAction<> onHanging);

    void Update(float elapseSeconds, float realElapseSeconds) { m_TaskPool.Update(elapseSeconds, realElapseSeconds); }
    void Shutdown();

    // ---- assets ----
    HasAssetResult HasAsset(const std::string& assetName);
    std::shared_ptr<ResourceInfo> GetResourceInfo(const std::string& assetName);
    void LoadAsset(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                   const LoadAssetCallbacks& loadAssetCallbacks, const ResFrameworkUserData& userData, bool rapidly);
    ResFrameworkObject LoadAssetImmediate(const std::string& assetName, const std::type_info* assetType);
    void UnloadAsset(const ResFrameworkObject& asset);
    void UnloadAssetImmediately(const ResFrameworkObject& asset);
    void UnloadAssetByName(const std::string& assetName, const std::type_info* assetType, bool forceRelease);
    void UnloadResource(const ResFrameworkObject& asset, bool forceRelease);
    std::shared_ptr<AssetObject> PeekAssetObject(const ResFrameworkObject& asset);

    // ---- scenes ----
    void LoadScene(const std::string& sceneAssetName, int32_t priority, const LoadSceneCallbacks& loadSceneCallbacks,
                   const ResFrameworkUserData& userData);
    void UnloadScene(const std::string& sceneAssetName, const UnloadSceneCallbacks& unloadSceneCallbacks,
                     const ResFrameworkUserData& userData);
    // Scenes that are loaded (the load agents enter them).
    void AddSceneAsset(const std::string& sceneAssetName, const std::shared_ptr<AssetObject>& assetObject);
    bool HasSceneAsset(const std::string& sceneAssetName) const { return m_SceneToAssetMap.count(sceneAssetName) != 0; }

    // ---- binaries ----
    void LoadBinary(const std::string& binaryAssetName, const LoadBinaryCallbacks& loadBinaryCallbacks,
                    const ResFrameworkUserData& userData);
    std::vector<uint8_t> LoadBinaryFromFileSystem(const std::string& binaryAssetName);
    bool LoadBinaryFromFileSystem(const std::string& binaryAssetName, FileSystem::FileSystemBuffer* buffer);
    int32_t LoadBinaryFromFileSystem(const std::string& binaryAssetName, std::span<uint8_t> buffer, int32_t startIndex,
                                     int32_t length);
    std::vector<uint8_t> LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, int32_t offset,
                                                         int32_t length);
    int32_t LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, int32_t offset,
                                            std::span<uint8_t> buffer, int32_t startIndex, int32_t length);
    std::string GetBinaryPath(const std::string& binaryAssetName);
    bool GetBinaryPath(const std::string& binaryAssetName, bool& storageInReadOnly, bool& storageInFileSystem,
                       std::string& relativePath, std::string& fileName);
    int32_t GetBinaryLength(const std::string& binaryAssetName);

    std::vector<TaskInfo> GetAllLoadAssetInfos() const { return m_TaskPool.GetAllTaskInfos(); }

    // ---- shared with the pooled objects and the agents ----
    ResourceManager& GetResourceManager() const { return m_ResourceManager; }
    // The default decryption: XOR with the 4 bytes of the hash code.
    void DefaultDecryptResourceCallback(std::span<uint8_t> bytes, int32_t startIndex, int32_t count,
                                        const std::string& name, const std::string& variant,
                                        const std::string& extension, bool storageInReadOnly,
                                        const std::string& fileSystem, uint8_t loadType, int32_t length,
                                        int32_t hashCode);
    // The manager's callback, or the default one.
    DecryptResourceCallback CurrentDecryptResourceCallback();
    // Every resource of the asset's dependency closure is loaded (each asset visited once).
    bool ClosureResourcesLoaded(const AssetObject& assetObject);
    // Gives back one reference through the object's own pool record (also before it has a target).
    void UnspawnAssetObject(const std::shared_ptr<AssetObject>& assetObject, bool forceRelease);
    void UnspawnResourceObject(const std::shared_ptr<ResourceObject>& resourceObject, bool forceRelease,
                               bool unloadAllLoadedObjects);
    // The loose file or file pack of a resource under its folder; empty when its name would leave it.
    std::string GetResourcePath(const ResourceInfo& resourceInfo) const;

private:
    bool CheckAssetInfo(const std::string& assetName, std::shared_ptr<AssetInfo>& assetInfo,
                        std::shared_ptr<ResourceInfo>& resourceInfo);
    bool CheckAsset(std::string& assetName, std::shared_ptr<ResourceInfo>& resourceInfo,
                    std::vector<std::string>** dependencyAssetNames);
    std::shared_ptr<AssetObject> CreateOrSpawnAssetObject(const std::string& assetName, const std::type_info* assetType);
    // A dependency whose resource is known but not ready still gets its object, so the graph stays whole and
    // the request that needs it is refused instead of loading without it.
    std::shared_ptr<AssetObject> WalkAssetObject(const std::string& assetName, const std::type_info* assetType,
                                                 bool dependency = false);
    std::shared_ptr<ResourceObject> CreateOrSpawnResourceObject(const std::shared_ptr<ResourceInfo>& resourceInfo);
    void SpawnDependencies(const std::shared_ptr<AssetObject>& assetObject);
public:
    // Gives back the references a refused or failed request took.
    void GiveBackWalk(const std::shared_ptr<AssetObject>& root);

private:
    // Queues the dependency loads of a request; false, with the dependencies queued so far withdrawn, when
    // one is refused.
    bool LoadDependencies(const std::shared_ptr<AssetObject>& assetObject, int32_t priority,
                          const std::shared_ptr<LoadResourceTaskBase>& mainTask, const ResFrameworkUserData& userData,
                          bool rapidly, std::string& refusedName);
    bool LoadDependencyAsset(const std::shared_ptr<AssetObject>& assetObject, int32_t priority,
                             const std::shared_ptr<LoadResourceTaskBase>& mainTask,
                             const ResFrameworkUserData& userData, bool rapidly);
    void WithdrawQueuedDependencies();
    // False when a bundle of the closure could not be opened (logged); the objects are left as they were.
    bool LoadAssetObjectImmediate(const std::shared_ptr<AssetObject>& assetObject, bool dependency);
    void FailLoad(const LoadAssetCallbacks& callbacks, const std::string& assetName, LoadResourceStatus status,
                  const std::string& message, const ResFrameworkUserData& userData);
    void FailScene(const LoadSceneCallbacks& callbacks, const std::string& sceneAssetName, LoadResourceStatus status,
                   const std::string& message, const ResFrameworkUserData& userData);
    std::shared_ptr<ResourceInfo> CheckBinaryInFileSystem(const std::string& binaryAssetName);
    void DecryptBinary(const ResourceInfo& info, std::span<uint8_t> bytes, int32_t startIndex, int32_t count);
    void CloseFileSystemWhenRead(const ResourceInfo& info, const std::shared_ptr<FileSystem::IFileSystem>& fileSystem);
    void OnLoadBinarySuccess(const std::string& fileUri, const std::vector<uint8_t>& bytes, float duration,
                             const ResFrameworkUserData& userData);
    void OnLoadBinaryFailure(const std::string& fileUri, const std::string& errorMessage,
                             const ResFrameworkUserData& userData);

    ResourceManager& m_ResourceManager;
    TaskPool<LoadResourceTaskBase> m_TaskPool;
    std::unordered_map<std::string, std::shared_ptr<AssetObject>> m_SceneToAssetMap;
    LoadBytesCallbacks m_LoadBytesCallbacks;
    std::array<uint8_t, CachedHashBytesLength> m_CachedHashBytes{};
    AssetPoolPtr m_AssetPool;
    ResourcePoolPtr m_ResourcePool;
    std::shared_ptr<LoadResourceAgent> agent;

    // Scratch of the object-graph walks: the walk marks its objects with these instead of filling sets.
    uint64_t m_CircleMark = 0;
    uint64_t m_CountMark = 0;
    uint64_t m_VisitMark = 0;
    uint64_t m_LoadMark = 0;
    std::vector<const AssetObject*> m_VisitStack;
    // The dependency tasks one request queued, each with whether it set its object loading.
    std::vector<std::pair<std::shared_ptr<LoadResourceTaskBase>, bool>> m_QueuedDependencyTasks;
    // Lower-cased request names, one per nesting level (a callback may load again); a deque keeps the
    // outer levels' strings in place.
    std::deque<std::string> m_NameScratch;
    size_t m_NameScratchDepth = 0;
    class ScratchName;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
