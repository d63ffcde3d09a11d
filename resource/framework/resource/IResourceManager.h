/*
 * Declares the abstract class through which callers configure resource loading, start the initial
 * setup or check, and then request and release assets, scenes and binary data. Requests that take
 * callbacks answer through them, while LoadAssetImmediate and the FromFileSystem reads return
 * their result directly. Asset objects and the resource objects they hold live in two pools that
 * are exposed here with separate settings. The inline overloads only fill in arguments and forward
 * to a virtual form of the same name, so behaviour belongs in the virtual forms.
 */
#pragma once
// IResourceManager: the resource manager's public surface, held by the engine-facing component and the
// game facade. The overloads without a type, priority or user data pass none, 0 and none.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "resource/framework/resource/AssetObject.h"
#include "resource/framework/filesystem/FileSystemBuffer.h"
#include "resource/framework/filesystem/IFileSystem.h"
#include "resource/framework/filesystem/IFileSystemManager.h"
#include "resource/framework/resource/ILoadResourceAgentHelper.h"
#include "resource/framework/objectpool/IObjectPoolManager.h"
#include "resource/framework/resource/IResourceChecker.h"
#include "resource/framework/resource/IResourceHelper.h"
#include "resource/framework/resource/IResourceUpdater.h"
#include "resource/framework/resource/LoadAssetCallbacks.h"
#include "resource/framework/resource/LoadResourceStatus.h"
#include "resource/framework/versionlist/PackageVersionListSerializer.h"
#include "resource/framework/versionlist/ReadOnlyVersionListSerializer.h"
#include "resource/framework/versionlist/ReadWriteVersionListSerializer.h"
#include "resource/framework/resource/ResourceGroup.h"
#include "resource/framework/versionlist/ResourceInfo.h"
#include "resource/framework/resource/ResourceObject.h"
#include "resource/framework/versionlist/ResourcePackVersionListSerializer.h"
#include "resource/framework/core/TaskPool.h"
#include "resource/framework/versionlist/UpdatableVersionListSerializer.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

using InitResourcesCompleteCallback = Engine::Delegate<void()>;
using CheckResourcesCompleteCallback =
    Engine::Delegate<void(int32_t movedCount, int32_t removedCount, int32_t updateCount, int64_t updateTotalLength,
                          int64_t updateTotalZipLength)>;

// A frame-stepped release of unused pool objects: each MoveNext is one frame's work; false once finished.
class IForceReleaseRoutine {
public:
    virtual ~IForceReleaseRoutine() = default;
    // Takes no limits, so those given to ForceReleaseAsync have to be kept in the routine. The
    // driver calls it once per frame and stops at the first false; a tight loop would put all the
    // work back into one frame.
    virtual bool MoveNext() = 0;
};

// An implementation that overrides one LoadAsset hides the inline LoadAsset overloads for calls
// made through its own type, and the same holds for the other overloaded names. Call through
// IResourceManager, or add using-declarations to the implementing class.
class IResourceManager {
public:
    virtual ~IResourceManager() = default;

    // ---- state ----
    virtual const std::string& ReadOnlyPath() const = 0;
    // Needs a stored string behind it, as a reference to a temporary would dangle. A caller that
    // wants the value to outlast a later setter call should copy it.
    virtual const std::string& ReadWritePath() const = 0;
    virtual ResourceMode GetResourceMode() const = 0;
    // An unset optional is a different value from one that holds an empty string, so test for
    // presence before reading the text.
    virtual const std::optional<std::string>& CurrentVariant() const = 0;
    // The const covers the pointer and not the serializer, so callers can still change the
    // serializer through this const getter. Copy the shared_ptr to keep the serializer alive
    // independently of the manager. The same goes for the serializer getters that follow.
    virtual const std::shared_ptr<PackageVersionListSerializer>& GetPackageVersionListSerializer() const = 0;
    virtual const std::shared_ptr<UpdatableVersionListSerializer>& GetUpdatableVersionListSerializer() const = 0;
    virtual const std::shared_ptr<ReadOnlyVersionListSerializer>& GetReadOnlyVersionListSerializer() const = 0;
    virtual const std::shared_ptr<ReadWriteVersionListSerializer>& GetReadWriteVersionListSerializer() const = 0;
    virtual const std::shared_ptr<ResourcePackVersionListSerializer>& GetResourcePackVersionListSerializer()
        const = 0;
    virtual const std::string& ApplicableGameVersion() const = 0;
    virtual const std::string& VariantPrefixUrl() const = 0;
    virtual const std::string& InternalResourceVersion() const = 0;
    virtual const std::string& RemoteResourceVersion() const = 0;
    virtual int32_t AssetCount() const = 0;
    virtual int32_t ResourceCount() const = 0;
    virtual int32_t ResourceGroupCount() const = 0;
    virtual const std::string& UpdatePrefixUri() const = 0;
    virtual void SetUpdatePrefixUri(const std::string& value) = 0;
    virtual const std::string& PreDownloadPrefixUri() const = 0;
    virtual void SetPreDownloadPrefixUri(const std::string& value) = 0;
    virtual ResourceUpdateMode UpdateCheckMode() const = 0;
    virtual void SetUpdateCheckMode(ResourceUpdateMode value) = 0;
    virtual bool Initializated() const = 0;
    virtual void SetInitializated(bool value) = 0;

    // ---- pools and agents ----
    virtual const std::shared_ptr<ObjectPool::IObjectPool<AssetObject>>& AssetPool() const = 0;
    // An asset object holds a reference on its resource object for as long as it lives, so a
    // resource object cannot become unused before the asset objects loaded from it are released.
    virtual const std::shared_ptr<ObjectPool::IObjectPool<ResourceObject>>& ResourcePool() const = 0;
    virtual float AssetAutoReleaseInterval() const = 0;
    virtual void SetAssetAutoReleaseInterval(float value) = 0;
    virtual int32_t AssetCapacity() const = 0;
    virtual void SetAssetCapacity(int32_t value) = 0;
    virtual float AssetExpireTime() const = 0;
    virtual void SetAssetExpireTime(float value) = 0;
    virtual int32_t AssetPriority() const = 0;
    virtual void SetAssetPriority(int32_t value) = 0;
    virtual float ResourceAutoReleaseInterval() const = 0;
    // Tuning the resource pool alone does not free a resource whose asset objects are still
    // pooled; the asset settings above decide how soon those go.
    virtual void SetResourceAutoReleaseInterval(float value) = 0;
    virtual int32_t ResourceCapacity() const = 0;
    virtual void SetResourceCapacity(int32_t value) = 0;
    virtual float ResourceExpireTime() const = 0;
    virtual void SetResourceExpireTime(float value) = 0;
    virtual int32_t ResourcePriority() const = 0;
    virtual void SetResourcePriority(int32_t value) = 0;
    virtual int32_t LoadTotalAgentCount() const = 0;
    virtual int32_t LoadFreeAgentCount() const = 0;
    virtual int32_t LoadWorkingAgentCount() const = 0;
    virtual int32_t LoadWaitingTaskCount() const = 0;

    // ---- updater (0 or none without one) ----
    virtual int32_t GenerateReadWriteVersionListLength() const = 0;
    // The members of this group have the same names and signatures as those of IResourceUpdater,
    // so a change to a signature has to be made in both.
    virtual void SetGenerateReadWriteVersionListLength(int32_t value) = 0;
    virtual int32_t UpdateRetryCount() const = 0;
    virtual void SetUpdateRetryCount(int32_t value) = 0;
    // Returned by value, so the case without an updater needs no stored string to refer to.
    virtual std::string ApplyingResourcePackPath() const = 0;
    // A 0 can mean that nothing is waiting or that there is no updater, so do not use the counts
    // to find out whether an updater exists.
    virtual int32_t ApplyWaitingCount() const = 0;
    virtual std::shared_ptr<IResourceGroup> UpdatingResourceGroup() const = 0;
    virtual int32_t UpdateWaitingCount() const = 0;
    virtual int32_t UpdateCandidateCount() const = 0;
    virtual int32_t UpdatingCount() const = 0;

    // ---- configuration ----
    virtual void SetReadOnlyPath(const std::string& readOnlyPath) = 0;
    virtual void SetReadWritePath(const std::string& readWritePath) = 0;
    virtual void SetResourceMode(ResourceMode resourceMode) = 0;
    // IResourceChecker::CheckResources takes the variant as an argument but the manager's
    // CheckResources does not, so the variant has to be set here before the check starts.
    virtual void SetCurrentVariant(const std::optional<std::string>& currentVariant) = 0;
    virtual void SetObjectPoolManager(std::shared_ptr<ObjectPool::IObjectPoolManager> objectPoolManager) = 0;
    virtual void SetFileSystemManager(std::shared_ptr<FileSystem::IFileSystemManager> fileSystemManager) = 0;
    virtual void SetDecryptResourceCallback(DecryptResourceCallback decryptResourceCallback) = 0;
    // Set the helper before the first asset load, because AssetObject::Create raises an error when
    // it is given none.
    virtual void SetResourceHelper(std::shared_ptr<IResourceHelper> resourceHelper) = 0;
    // A helper is the worker behind one load agent, so pass a separate one in each call. Two
    // agents sharing a helper would both receive its completion events.
    virtual void AddLoadResourceAgentHelper(std::shared_ptr<ILoadResourceAgentHelper> loadResourceAgentHelper) = 0;
    virtual void SetLoadResourceAgentHelperCount(int32_t count) = 0;
    // Both callbacks have the same type, so the compiler cannot catch them being swapped: agent
    // shortage comes first, hanging second.
    virtual void SetLoadResourceCallbacks(ResFrameworkAction<> onAgentNotEnough, ResFrameworkAction<> onHanging) = 0;

    // ---- initialisation and check ----
    virtual void InitResources(InitResourcesCompleteCallback initResourcesCompleteCallback) = 0;
    // The result arrives only through the callback. Its byte totals are 64-bit because an update
    // of 3,000,000,000 bytes would not fit in an int32_t, which ends at 2,147,483,647.
    virtual void CheckResources(bool ignoreOtherVariant, CheckResourcesCompleteCallback checkResourcesCompleteCallback) = 0;
    virtual bool IsPackageDownloaded() const = 0;
    // Compressed bytes of the resources kept in or fetched to the read-write folder, and how many of them are
    // there already (64-bit: a loading screen shows them).
    virtual int64_t GetUnpackedResourceSize() const = 0;
    // To show a fraction, convert to floating point before dividing by GetUnpackedResourceSize,
    // since 250 / 1000 in integers is 0 and not 0.25. Handle a total of 0 first.
    virtual int64_t GetDownloadedUnpackedResourceSize() const = 0;

    // ---- assets ----
    virtual HasAssetResult HasAsset(const std::string& assetName) = 0;
    // The form that the shorter LoadAsset overloads end in. A null assetType has to be accepted,
    // because the overloads without a type pass it.
    virtual void LoadAsset(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                           const LoadAssetCallbacks& loadAssetCallbacks, const ResFrameworkUserData& userData) = 0;
    // The choice of a rapid load lies in the method name and not in an argument, so the set of
    // LoadAsset overloads is repeated for it below. Keep the two sets in step.
    virtual void LoadAssetRapid(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                                const LoadAssetCallbacks& loadAssetCallbacks, const ResFrameworkUserData& userData) = 0;
    // The default user data is a temporary that ends when this call returns. An implementation
    // that answers later therefore has to copy userData, and the callbacks, which also come by
    // reference. The forwarded call has five arguments, which only the virtual form accepts, so it
    // cannot recurse.
    void LoadAsset(const std::string& assetName, const LoadAssetCallbacks& callbacks) {
        LoadAsset(assetName, nullptr, 0, callbacks, ResFrameworkUserData());
    }
    void LoadAsset(const std::string& assetName, const std::type_info* assetType, const LoadAssetCallbacks& callbacks) {
        LoadAsset(assetName, assetType, 0, callbacks, ResFrameworkUserData());
    }
    // The type of the second argument picks the overload. A literal 0 is an int first, so
    // LoadAsset(name, 0, callbacks) lands here as priority 0, while nullptr selects the overload
    // with an asset type.
    void LoadAsset(const std::string& assetName, int32_t priority, const LoadAssetCallbacks& callbacks) {
        LoadAsset(assetName, nullptr, priority, callbacks, ResFrameworkUserData());
    }
    void LoadAsset(const std::string& assetName, const LoadAssetCallbacks& callbacks, const ResFrameworkUserData& userData) {
        LoadAsset(assetName, nullptr, 0, callbacks, userData);
    }
    void LoadAsset(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                   const LoadAssetCallbacks& callbacks) {
        LoadAsset(assetName, assetType, priority, callbacks, ResFrameworkUserData());
    }
    // Three overloads take four arguments and differ only in what stands second and third, so a
    // new one must not make those positions ambiguous.
    void LoadAsset(const std::string& assetName, const std::type_info* assetType, const LoadAssetCallbacks& callbacks,
                   const ResFrameworkUserData& userData) {
        LoadAsset(assetName, assetType, 0, callbacks, userData);
    }
    void LoadAsset(const std::string& assetName, int32_t priority, const LoadAssetCallbacks& callbacks,
                   const ResFrameworkUserData& userData) {
        LoadAsset(assetName, nullptr, priority, callbacks, userData);
    }
    // Goes straight to the virtual LoadAssetRapid, so code that wraps or overrides only LoadAsset
    // does not see these requests.
    void LoadAssetRapid(const std::string& assetName, const LoadAssetCallbacks& callbacks) {
        LoadAssetRapid(assetName, nullptr, 0, callbacks, ResFrameworkUserData());
    }
    void LoadAssetRapid(const std::string& assetName, const std::type_info* assetType, const LoadAssetCallbacks& callbacks) {
        LoadAssetRapid(assetName, assetType, 0, callbacks, ResFrameworkUserData());
    }
    void LoadAssetRapid(const std::string& assetName, int32_t priority, const LoadAssetCallbacks& callbacks) {
        LoadAssetRapid(assetName, nullptr, priority, callbacks, ResFrameworkUserData());
    }
    void LoadAssetRapid(const std::string& assetName, const LoadAssetCallbacks& callbacks,
                        const ResFrameworkUserData& userData) {
        LoadAssetRapid(assetName, nullptr, 0, callbacks, userData);
    }
    void LoadAssetRapid(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                        const LoadAssetCallbacks& callbacks) {
        LoadAssetRapid(assetName, assetType, priority, callbacks, ResFrameworkUserData());
    }
    void LoadAssetRapid(const std::string& assetName, const std::type_info* assetType, const LoadAssetCallbacks& callbacks,
                        const ResFrameworkUserData& userData) {
        LoadAssetRapid(assetName, assetType, 0, callbacks, userData);
    }
    // The type stays null here. A request with a type, a priority and user data together has to
    // use the five-argument form itself.
    void LoadAssetRapid(const std::string& assetName, int32_t priority, const LoadAssetCallbacks& callbacks,
                        const ResFrameworkUserData& userData) {
        LoadAssetRapid(assetName, nullptr, priority, callbacks, userData);
    }
    // Takes no callbacks and no priority: the asset is the return value, so the caller waits until
    // it can be handed over.
    virtual ResFrameworkObject LoadAssetImmediate(const std::string& assetName, const std::type_info* assetType) = 0;
    // The list is borrowed, not owned by the caller. Test the pointer before use, and copy the
    // vector if it must outlast the asset.
    virtual const std::vector<ResFrameworkObject>* GetPackageSubAsset(const ResFrameworkObject& asset) = 0;
    // Holds are counted per request on the asset object, so pair each successful load with one
    // unload: after two loads and one unload, one request still holds the asset.
    virtual void UnloadAsset(const ResFrameworkObject& asset) = 0;
    // Asset objects are pooled under a typed key, so pass the same type as in the load; the name
    // alone may not identify the object.
    virtual void UnloadAsset(const std::string& assetName, const std::type_info* assetType) = 0;
    virtual void UnloadAssetImmediately(const ResFrameworkObject& asset) = 0;
    virtual void UnloadAssetImmediately(const std::string& assetName, const std::type_info* assetType) = 0;
    // Expects an asset loaded from the resource, not the resource object itself.
    virtual void UnloadResource(const ResFrameworkObject& asset, bool forceRelease) = 0;

    // ---- scenes ----
    virtual void LoadScene(const std::string& sceneAssetName, int32_t priority,
                           const LoadSceneCallbacks& loadSceneCallbacks, const ResFrameworkUserData& userData) = 0;
    void LoadScene(const std::string& sceneAssetName, const LoadSceneCallbacks& callbacks) {
        LoadScene(sceneAssetName, 0, callbacks, ResFrameworkUserData());
    }
    void LoadScene(const std::string& sceneAssetName, int32_t priority, const LoadSceneCallbacks& callbacks) {
        LoadScene(sceneAssetName, priority, callbacks, ResFrameworkUserData());
    }
    void LoadScene(const std::string& sceneAssetName, const LoadSceneCallbacks& callbacks,
                   const ResFrameworkUserData& userData) {
        LoadScene(sceneAssetName, 0, callbacks, userData);
    }
    // Returns nothing, so treat the scene as gone only once the callbacks have answered, not when
    // this call returns.
    virtual void UnloadScene(const std::string& sceneAssetName, const UnloadSceneCallbacks& unloadSceneCallbacks,
                             const ResFrameworkUserData& userData) = 0;
    void UnloadScene(const std::string& sceneAssetName, const UnloadSceneCallbacks& callbacks) {
        UnloadScene(sceneAssetName, callbacks, ResFrameworkUserData());
    }

    // ---- binaries ----
    virtual void LoadBinary(const std::string& binaryAssetName, const LoadBinaryCallbacks& loadBinaryCallbacks,
                            const ResFrameworkUserData& userData) = 0;
    void LoadBinary(const std::string& binaryAssetName, const LoadBinaryCallbacks& callbacks) {
        LoadBinary(binaryAssetName, callbacks, ResFrameworkUserData());
    }
    // Creates a new vector for each call; the forms that take a buffer let frequent readers reuse
    // their memory.
    virtual std::vector<uint8_t> LoadBinaryFromFileSystem(const std::string& binaryAssetName) = 0;
    virtual bool LoadBinaryFromFileSystem(const std::string& binaryAssetName, FileSystem::FileSystemBuffer* buffer) = 0;
    // startIndex is a position in buffer, not in the binary, and startIndex + length must stay
    // within buffer.size(). With a buffer of 100 bytes and startIndex 30, length can be at most
    // 70.
    virtual int32_t LoadBinaryFromFileSystem(const std::string& binaryAssetName, std::span<uint8_t> buffer,
                                             int32_t startIndex, int32_t length) = 0;
    // Offers the whole buffer: 4096 bytes become startIndex 0 and length 4096. The size is
    // narrowed to int32_t, so the buffer must not exceed 2,147,483,647 bytes.
    int32_t LoadBinaryFromFileSystem(const std::string& binaryAssetName, std::span<uint8_t> buffer) {
        return LoadBinaryFromFileSystem(binaryAssetName, buffer, 0, static_cast<int32_t>(buffer.size()));
    }
    // Offers the rest of the buffer: 4096 bytes with startIndex 1000 leave a length of 3096. Keep
    // startIndex between 0 and the buffer size; at the size the length is 0, and beyond it the
    // length turns negative.
    int32_t LoadBinaryFromFileSystem(const std::string& binaryAssetName, std::span<uint8_t> buffer, int32_t startIndex) {
        return LoadBinaryFromFileSystem(binaryAssetName, buffer, startIndex,
                                        static_cast<int32_t>(buffer.size()) - startIndex);
    }
    virtual std::vector<uint8_t> LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, int32_t offset,
                                                                 int32_t length) = 0;
    // Two positions are in play: offset counts in the binary, startIndex in the buffer. With
    // offset 512, startIndex 16 and length 64, bytes 512 to 575 of the binary belong in buffer
    // positions 16 to 79.
    virtual int32_t LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, int32_t offset,
                                                    std::span<uint8_t> buffer, int32_t startIndex, int32_t length) = 0;
    // The single number is the length, read from offset 0. (name, 256) asks for the first 256
    // bytes, but (name, 256, 64) asks for 64 bytes from offset 256, so adding an argument changes
    // what the first number means.
    std::vector<uint8_t> LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, int32_t length) {
        return LoadBinarySegmentFromFileSystem(binaryAssetName, 0, length);
    }
    virtual std::string GetBinaryPath(const std::string& binaryAssetName) = 0;
    // Answers in separate parts through references that the caller supplies; use them only after a
    // true result.
    virtual bool GetBinaryPath(const std::string& binaryAssetName, bool& storageInReadOnly, bool& storageInFileSystem,
                               std::string& relativePath, std::string& fileName) = 0;
    virtual int32_t GetBinaryLength(const std::string& binaryAssetName) = 0;

    // ---- tables ----
    virtual std::vector<TaskInfo> GetAllLoadAssetInfos() const = 0;
    virtual std::vector<std::string> GetResourceAllAssets(const std::string& resourceName) = 0;
    virtual void PreloadFileSystems() = 0;
    virtual bool HasResourceGroup(const std::string& resourceGroupName) const = 0;
    virtual std::shared_ptr<IResourceGroup> GetResourceGroup() const = 0;
    virtual std::shared_ptr<IResourceGroup> GetResourceGroup(const std::string& resourceGroupName) const = 0;
    // Returns the concrete ResourceGroup, so callers can change the group, while the getters above
    // give only the read-only interface. It is not const because it may add a group.
    virtual std::shared_ptr<ResourceGroup> GetOrAddResourceGroup(const std::string& resourceGroupName) = 0;
    virtual std::shared_ptr<AssetInfo> GetAssetInfo(const std::string& assetName) = 0;
    virtual std::shared_ptr<ResourceInfo> GetResourceInfo(const ResourceName& resourceName) const = 0;
    virtual bool IsResourceReady(const ResourceName& resourceName) const = 0;
    virtual void UpdateResource(const ResourceName& resourceName) = 0;
    virtual void MarkResourceReady(const ResourceName& resourceName) = 0;
    virtual void RemoveAndDownloadWrongResources(const std::vector<std::shared_ptr<ResourceInfo>>& resourceInfos) = 0;
    virtual void ReadLocalInternalResourceVersion(ResFrameworkAction<bool> callback) = 0;
    // A file system is identified by its name together with the storage flag, so the same name can
    // stand for one in each folder.
    virtual std::shared_ptr<FileSystem::IFileSystem> GetFileSystem(const std::string& fileSystemName,
                                                                   bool storageInReadOnly) = 0;
    // Pass the same name and flag as to GetFileSystem. Pointers obtained there still share
    // ownership, so let them go before closing.
    virtual void CloseFileSystem(const std::string& fileSystemName, bool storageInReadOnly) = 0;
    // AssetObject::IsPinned is true while a load task holds a pin and the object is not yet
    // loaded; such objects have to survive even a forced release, or the task would lose its
    // dependencies.
    virtual void ForceRelease() = 0;
    // The caller drives the returned routine with MoveNext. Both limits are fixed here for the
    // whole run.
    virtual std::shared_ptr<IForceReleaseRoutine> ForceReleaseAsync(int32_t maxPerFrame, float maxMilliseconds) = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
