/*
 * Puts one interface in front of the lookup tables, the loader and the updater. Configuration is
 * set first, initialisation or a check then fills the tables, and requests for assets, scenes and
 * binaries are answered from them. Pool settings, agent counts and the list of load tasks are not
 * stored here: the inline methods pass them to the loader without testing the pointer, so the
 * loader must exist whenever they can be called. The tables are held through shared pointers, so
 * putting in a fresh table leaves whoever copied the old pointer with the old contents.
 */
#pragma once
// ResourceManager: the resource framework module (priority 70) at the centre of resource management.
//
//   tables        assets (lower-case names), resources, the assets of each resource, groups, and the
//                 read-write table, which is changed only while its lock is held
//   configuration paths, mode, helpers, pools, agents; guarded by mode and order
//   loading       asset, scene and binary requests checked here and carried out by the loader
//   file packs    opened once per side and cached
//   repair        marking fetched resources ready, withdrawing broken read-write resources
//
// Main thread only, except the read-write table (see ReadWriteResourceInfos).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "resource/framework/resource/IResourceManager.h"
#include "resource/framework/resource/IResourceUpdater.h"
#include "resource/framework/core/ResFrameworkModule.h"
#include "resource/framework/base/ResFrameworkOrderedMap.h"
#include "resource/framework/resource/ResourceLoader.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

// A declaration is enough here because the class is only named as a friend and held through a
// shared_ptr, whose deleter is fixed where the object is made. Code that creates one or calls into
// it needs the full definition.
class ResourceIniter;

// The read-write table with its lock: the load agents and the updater change it, the updater writes the
// read-write version list from it.
struct ReadWriteResourceTable {
    // A thread other than the main one should copy the shared_ptr to the table before it takes
    // this lock. The copy keeps the mutex alive until it is unlocked, even if
    // ResetReadWriteResourceInfos puts another table in place meanwhile.
    std::mutex Lock;
    // Ordered by ResourceNameComparer, so a walk over it visits names in the same order whatever
    // the order of insertion. Adding or erasing other entries leaves a reference valid, but
    // erasing its own entry does not, so copy an info out before giving up the lock.
    std::map<ResourceName, ReadWriteResourceInfo, ResourceNameComparer> Infos;
};

// Methods marked override can be reached through the base interfaces. The others, such as
// SetResourceUpdater, ResetTables and ReadWriteResourceInfos, need the concrete type, which keeps
// table building and wiring out of IResourceManager.
class ResourceManager final : public ResFrameworkModule, public IResourceManager {
public:
    static constexpr const char* RemoteVersionListFileName = "ResFrameworkVersion.dat";
    static constexpr const char* RemoteVersionListInLocalFileName = "RemoteVersion.dat";
    static constexpr const char* LocalVersionListFileName = "ResFrameworkList.dat";
    static constexpr const char* DefaultExtension = "dat";
    static constexpr const char* BackupExtension = "bak";
    static constexpr int32_t FileSystemMaxFileCount = 16384;
    // If a pack filled both limits, its files would average 262144 / 16384 = 16 blocks each.
    // Raising one limit alone changes that ratio.
    static constexpr int32_t FileSystemMaxBlockCount = 262144;
    // Read as a positional pattern, the dollar sign between the two fields is literal text: type T
    // and name ui/icon give T$ui/icon.
    static constexpr const char* typeprefix = "{0}${1}";

    ResourceManager();
    ~ResourceManager() override;

    // ---- module ----
    int32_t Priority() const override { return 70; }
    void Update(float elapseSeconds, float realElapseSeconds) override;
    void Shutdown() override;

    // ---- state ----
    const std::string& ReadOnlyPath() const override { return m_ReadOnlyPath; }
    // Like the other string getters, this returns a reference to the member, not a copy. A caller
    // that keeps the reference sees later changes, and one that needs the old value across a
    // setter must copy it.
    const std::string& ReadWritePath() const override { return m_ReadWritePath; }
    ResourceMode GetResourceMode() const override { return m_ResourceMode; }
    // An empty optional means that no variant is set, which is a different state from a variant
    // holding an empty string. Test has_value before reading it.
    const std::optional<std::string>& CurrentVariant() const override { return m_CurrentVariant; }
    // The serializer getters hand out the owning pointer by reference, without touching its use
    // count. Copy the pointer if the serializer must outlive a change of the member.
    const std::shared_ptr<PackageVersionListSerializer>& GetPackageVersionListSerializer() const override {
        return m_PackageVersionListSerializer;
    }
    const std::shared_ptr<UpdatableVersionListSerializer>& GetUpdatableVersionListSerializer() const override {
        return m_UpdatableVersionListSerializer;
    }
    const std::shared_ptr<ReadOnlyVersionListSerializer>& GetReadOnlyVersionListSerializer() const override {
        return m_ReadOnlyVersionListSerializer;
    }
    const std::shared_ptr<ReadWriteVersionListSerializer>& GetReadWriteVersionListSerializer() const override {
        return m_ReadWriteVersionListSerializer;
    }
    const std::shared_ptr<ResourcePackVersionListSerializer>& GetResourcePackVersionListSerializer() const override {
        return m_ResourcePackVersionListSerializer;
    }
    const std::string& ApplicableGameVersion() const override { return m_ApplicableGameVersion; }
    const std::string& VariantPrefixUrl() const override { return m_variantPrefixUrl; }
    const std::string& InternalResourceVersion() const override { return m_InternalResourceVersion; }
    const std::string& RemoteResourceVersion() const override { return m_RemoteResourceVersion; }
    int32_t AssetCount() const override;
    int32_t ResourceCount() const override;
    int32_t ResourceGroupCount() const override { return static_cast<int32_t>(m_ResourceGroups.size()); }
    const std::string& UpdatePrefixUri() const override { return m_UpdatePrefixUri; }
    // Stored exactly as given: nothing here adds or removes a trailing slash or checks the mode,
    // so whoever joins this prefix with a file name has to agree with the caller on the separator.
    void SetUpdatePrefixUri(const std::string& value) override { m_UpdatePrefixUri = value; }
    const std::string& PreDownloadPrefixUri() const override { return m_PreDownloadPrefixUri; }
    void SetPreDownloadPrefixUri(const std::string& value) override { m_PreDownloadPrefixUri = value; }
    ResourceUpdateMode UpdateCheckMode() const override { return m_UpdateCheckMode; }
    void SetUpdateCheckMode(ResourceUpdateMode value) override { m_UpdateCheckMode = value; }
    bool Initializated() const override { return m_Initializated; }
    // Only stores the flag. Setting it starts no initialisation, fills no table and runs no
    // callback.
    void SetInitializated(bool value) override { m_Initializated = value; }

    // ---- pools and agents ----
    const std::shared_ptr<ObjectPool::IObjectPool<AssetObject>>& AssetPool() const override {
        return m_ResourceLoader->AssetPool();
    }
    const std::shared_ptr<ObjectPool::IObjectPool<ResourceObject>>& ResourcePool() const override {
        return m_ResourceLoader->ResourcePool();
    }
    // Each getter and setter pair from here to the resource priority works on the loader's own
    // value. No copy is kept in the manager, so the two cannot drift apart, and a setting lasts
    // only as long as the loader does.
    float AssetAutoReleaseInterval() const override { return m_ResourceLoader->AssetAutoReleaseInterval(); }
    void SetAssetAutoReleaseInterval(float value) override { m_ResourceLoader->SetAssetAutoReleaseInterval(value); }
    int32_t AssetCapacity() const override { return m_ResourceLoader->AssetCapacity(); }
    void SetAssetCapacity(int32_t value) override { m_ResourceLoader->SetAssetCapacity(value); }
    float AssetExpireTime() const override { return m_ResourceLoader->AssetExpireTime(); }
    void SetAssetExpireTime(float value) override { m_ResourceLoader->SetAssetExpireTime(value); }
    int32_t AssetPriority() const override { return m_ResourceLoader->AssetPriority(); }
    void SetAssetPriority(int32_t value) override { m_ResourceLoader->SetAssetPriority(value); }
    float ResourceAutoReleaseInterval() const override { return m_ResourceLoader->ResourceAutoReleaseInterval(); }
    void SetResourceAutoReleaseInterval(float value) override {
        m_ResourceLoader->SetResourceAutoReleaseInterval(value);
    }
    int32_t ResourceCapacity() const override { return m_ResourceLoader->ResourceCapacity(); }
    void SetResourceCapacity(int32_t value) override { m_ResourceLoader->SetResourceCapacity(value); }
    float ResourceExpireTime() const override { return m_ResourceLoader->ResourceExpireTime(); }
    void SetResourceExpireTime(float value) override { m_ResourceLoader->SetResourceExpireTime(value); }
    int32_t ResourcePriority() const override { return m_ResourceLoader->ResourcePriority(); }
    void SetResourcePriority(int32_t value) override { m_ResourceLoader->SetResourcePriority(value); }
    int32_t LoadTotalAgentCount() const override { return m_ResourceLoader->TotalAgentCount(); }
    int32_t LoadFreeAgentCount() const override { return m_ResourceLoader->FreeAgentCount(); }
    int32_t LoadWorkingAgentCount() const override { return m_ResourceLoader->WorkingAgentCount(); }
    int32_t LoadWaitingTaskCount() const override { return m_ResourceLoader->WaitingTaskCount(); }

    // ---- updater ----
    int32_t GenerateReadWriteVersionListLength() const override;
    void SetGenerateReadWriteVersionListLength(int32_t value) override;
    int32_t UpdateRetryCount() const override;
    void SetUpdateRetryCount(int32_t value) override;
    std::string ApplyingResourcePackPath() const override;
    int32_t ApplyWaitingCount() const override;
    std::shared_ptr<IResourceGroup> UpdatingResourceGroup() const override;
    int32_t UpdateWaitingCount() const override;
    int32_t UpdateCandidateCount() const override;
    int32_t UpdatingCount() const override;

    // ---- configuration ----
    void SetReadOnlyPath(const std::string& readOnlyPath) override;
    void SetReadWritePath(const std::string& readWritePath) override;
    void SetResourceMode(ResourceMode resourceMode) override;
    void SetCurrentVariant(const std::optional<std::string>& currentVariant) override;
    void SetObjectPoolManager(std::shared_ptr<ObjectPool::IObjectPoolManager> objectPoolManager) override;
    void SetFileSystemManager(std::shared_ptr<FileSystem::IFileSystemManager> fileSystemManager) override;
    void SetDecryptResourceCallback(DecryptResourceCallback decryptResourceCallback) override;
    void SetResourceHelper(std::shared_ptr<IResourceHelper> resourceHelper) override;
    void AddLoadResourceAgentHelper(std::shared_ptr<ILoadResourceAgentHelper> loadResourceAgentHelper) override;
    // Unlike the setters that are only declared here, this one goes straight to the loader, so any
    // limit on the count has to be enforced there.
    void SetLoadResourceAgentHelperCount(int32_t count) override { m_ResourceLoader->SetLoadResourceAgentHelperCount(count); }
    void SetLoadResourceCallbacks(ResFrameworkAction<> onAgentNotEnough, ResFrameworkAction<> onHanging) override {
        // Both callbacks are moved on, so the manager keeps neither. They are passed as a pair,
        // and changing one means supplying the other again.
        m_ResourceLoader->SetLoadResourceCallbacks(std::move(onAgentNotEnough), std::move(onHanging));
    }
    // The updatable modes' checker and updater are handed over by whoever makes them.
    void SetResourceChecker(std::shared_ptr<IResourceChecker> resourceChecker) { m_ResourceChecker = std::move(resourceChecker); }
    // Replaces the whole pointer, and passing null drops the manager's share. GetResourceUpdater
    // returns a reference to this same member, so it shows the new updater at once.
    void SetResourceUpdater(std::shared_ptr<IResourceUpdater> resourceUpdater) { m_ResourceUpdater = std::move(resourceUpdater); }
    const std::shared_ptr<IResourceUpdater>& GetResourceUpdater() const { return m_ResourceUpdater; }

    // ---- initialisation and check ----
    void InitResources(InitResourcesCompleteCallback initResourcesCompleteCallback) override;
    void CheckResources(bool ignoreOtherVariant, CheckResourcesCompleteCallback checkResourcesCompleteCallback) override;
    // Answers from the read-write ready flag and not from the two sizes below: sizes of 500 and
    // 500 still give false while the flag is unset.
    bool IsPackageDownloaded() const override { return m_IsReadWriteResourceReady; }
    int64_t GetUnpackedResourceSize() const override { return m_UnpackedZipLength; }
    int64_t GetDownloadedUnpackedResourceSize() const override { return m_DownloadedZipLength; }
    // Takes both sizes in one call so that a progress display never pairs a new total with an old
    // downloaded amount. Both start at 0, so a ratio of the two must allow for a zero total.
    // Neither value is checked against the other.
    void SetUnpackedResourceSizes(int64_t unpacked, int64_t downloaded) {
        m_UnpackedZipLength = unpacked;
        m_DownloadedZipLength = downloaded;
    }

    // ---- assets ----
    HasAssetResult HasAsset(const std::string& assetName) override;
    using IResourceManager::LoadAsset;
    using IResourceManager::LoadAssetRapid;
    // The using declarations just above matter: an override with this name would otherwise hide
    // the shorter overloads of IResourceManager from callers that hold a ResourceManager.
    void LoadAsset(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                   const LoadAssetCallbacks& loadAssetCallbacks, const ResFrameworkUserData& userData) override;
    void LoadAssetRapid(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                        const LoadAssetCallbacks& loadAssetCallbacks, const ResFrameworkUserData& userData) override;
    ResFrameworkObject LoadAssetImmediate(const std::string& assetName, const std::type_info* assetType) override;
    const std::vector<ResFrameworkObject>* GetPackageSubAsset(const ResFrameworkObject& asset) override;
    void UnloadAsset(const ResFrameworkObject& asset) override;
    // The type is part of the pool key (see GetAssetFullName), so pass the one the asset was
    // loaded with. An asset loaded as type T under ui/icon has the key T$ui/icon, which the plain
    // name ui/icon does not match.
    void UnloadAsset(const std::string& assetName, const std::type_info* assetType) override;
    void UnloadAssetImmediately(const ResFrameworkObject& asset) override;
    void UnloadAssetImmediately(const std::string& assetName, const std::type_info* assetType) override;
    void UnloadResource(const ResFrameworkObject& asset, bool forceRelease) override;

    // ---- scenes ----
    using IResourceManager::LoadScene;
    using IResourceManager::UnloadScene;
    void LoadScene(const std::string& sceneAssetName, int32_t priority, const LoadSceneCallbacks& loadSceneCallbacks,
                   const ResFrameworkUserData& userData) override;
    void UnloadScene(const std::string& sceneAssetName, const UnloadSceneCallbacks& unloadSceneCallbacks,
                     const ResFrameworkUserData& userData) override;

    // ---- binaries ----
    using IResourceManager::LoadBinary;
    using IResourceManager::LoadBinaryFromFileSystem;
    using IResourceManager::LoadBinarySegmentFromFileSystem;
    void LoadBinary(const std::string& binaryAssetName, const LoadBinaryCallbacks& loadBinaryCallbacks,
                    const ResFrameworkUserData& userData) override;
    std::vector<uint8_t> LoadBinaryFromFileSystem(const std::string& binaryAssetName) override;
    bool LoadBinaryFromFileSystem(const std::string& binaryAssetName, FileSystem::FileSystemBuffer* buffer) override;
    int32_t LoadBinaryFromFileSystem(const std::string& binaryAssetName, std::span<uint8_t> buffer, int32_t startIndex,
                                     int32_t length) override;
    std::vector<uint8_t> LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, int32_t offset,
                                                         int32_t length) override;
    // Offset, startIndex and length are all int32_t, so the compiler will not notice if two of
    // them are swapped. The offset stands before the buffer and the startIndex after it.
    int32_t LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, int32_t offset,
                                            std::span<uint8_t> buffer, int32_t startIndex, int32_t length) override;
    std::string GetBinaryPath(const std::string& binaryAssetName) override;
    // The results come back through the four reference parameters and the return value is only a
    // yes or no, so check it before using them.
    bool GetBinaryPath(const std::string& binaryAssetName, bool& storageInReadOnly, bool& storageInFileSystem,
                       std::string& relativePath, std::string& fileName) override;
    int32_t GetBinaryLength(const std::string& binaryAssetName) override;

    // ---- tables ----
    std::vector<TaskInfo> GetAllLoadAssetInfos() const override { return m_ResourceLoader->GetAllLoadAssetInfos(); }
    // Returns the list by value, so a caller may sort or trim it without touching the table, at
    // the cost of copying every name.
    std::vector<std::string> GetResourceAllAssets(const std::string& resourceName) override;
    void PreloadFileSystems() override;
    bool HasResourceGroup(const std::string& resourceGroupName) const override;
    std::shared_ptr<IResourceGroup> GetResourceGroup() const override { return GetResourceGroup(std::string()); }
    // The overload without a name calls this one, so a change to the lookup here applies to both.
    std::shared_ptr<IResourceGroup> GetResourceGroup(const std::string& resourceGroupName) const override;
    // Gives back the concrete ResourceGroup, whereas GetResourceGroup exposes only the interface.
    // Code that fills groups needs this one, and code that merely asks about a group should use
    // the other so that it creates nothing.
    std::shared_ptr<ResourceGroup> GetOrAddResourceGroup(const std::string& resourceGroupName) override;
    std::shared_ptr<AssetInfo> GetAssetInfo(const std::string& assetName) override;
    std::shared_ptr<ResourceInfo> GetResourceInfo(const ResourceName& resourceName) const override;
    bool IsResourceReady(const ResourceName& resourceName) const override;
    void UpdateResource(const ResourceName& resourceName) override;
    void MarkResourceReady(const ResourceName& resourceName) override;
    void RemoveAndDownloadWrongResources(const std::vector<std::shared_ptr<ResourceInfo>>& resourceInfos) override;
    void ReadLocalInternalResourceVersion(ResFrameworkAction<bool> callback) override;
    // The side is part of the identity of a pack: the same name may be open once as read-only and
    // once as read-write, in two separate caches. CloseFileSystem therefore needs the same flag
    // the pack was opened with.
    std::shared_ptr<FileSystem::IFileSystem> GetFileSystem(const std::string& fileSystemName,
                                                           bool storageInReadOnly) override;
    void CloseFileSystem(const std::string& fileSystemName, bool storageInReadOnly) override;
    void ForceRelease() override;
    std::shared_ptr<IForceReleaseRoutine> ForceReleaseAsync(int32_t maxPerFrame, float maxMilliseconds) override;

    // ---- for the initialiser, the check and the loader ----
    // Asset names as every lookup sees them: lower-cased (ASCII letters; other text unchanged).
    static std::string FixName(const std::string& name);
    // Writes into a string the caller owns, so a loop over many names can reuse one buffer where
    // the other overload returns a new string each time.
    static void FixName(const std::string& name, std::string& result);
    // Gives false while there is no asset table. The name is looked up exactly as passed and is
    // not lower-cased here, so run it through FixName first: UI/Icon misses an entry stored as
    // ui/icon.
    bool HasAssetName(const std::string& assetName) const { return m_AssetInfos && m_AssetInfos->count(assetName) != 0; }
    // The name itself when the asset table holds it, else its copy under the variant prefix and folder.
    std::string TranslateToVariant(const std::string& assetName) const;
    // The asset's pool key: its name, or "{type}${name}" for a typed load.
    static std::string GetAssetFullName(const std::string& assetName, const std::type_info* assetType);
    // Fresh tables sized for a new list, and the default group.
    void ResetTables(size_t assetCount, size_t resourceCount);
    // Call ResetTables before the Add methods. The tables are pointers that may still be null, as
    // the test in HasAssetName shows, and filling without a reset would mix two lists.
    void AddAssetInfo(std::shared_ptr<AssetInfo> assetInfo);
    void AddResourceInfo(std::shared_ptr<ResourceInfo> resourceInfo);
    void AddResourceAsset(const std::string& resourceName, const std::string& assetName);
    // Three strings in a row: a swapped pair compiles and would only show up later as a wrong
    // version or address prefix.
    void SetListVersions(const std::string& applicableGameVersion, const std::string& variantPrefixUrl,
                         const std::string& internalResourceVersion);
    // The read-write table; none until a check made it. Change it only while holding its Lock.
    const std::shared_ptr<ReadWriteResourceTable>& ReadWriteResourceInfos() const { return m_ReadWriteResourceInfos; }
    // Swaps in an empty table with a new mutex. Holding the old table's Lock does not guard the
    // pointer itself, so do this only when no other thread is reading the member.
    void ResetReadWriteResourceInfos() { m_ReadWriteResourceInfos = std::make_shared<ReadWriteResourceTable>(); }
    const std::shared_ptr<IResourceHelper>& GetResourceHelper() const { return m_ResourceHelper; }
    const std::shared_ptr<FileSystem::IFileSystemManager>& GetFileSystemManager() const { return m_FileSystemManager; }
    const DecryptResourceCallback& GetDecryptResourceCallback() const { return m_DecryptResourceCallback; }
    // A plain reference without ownership: do not keep it beyond the life of the manager.
    ResourceLoader& GetResourceLoader() { return *m_ResourceLoader; }
    // Whoever copies this pointer keeps the table it had at that moment. Fetch it again after
    // ResetTables to see the new list.
    const std::shared_ptr<ResourceInfoTable>& GetResourceInfos() const { return m_ResourceInfos; }

private:
    // Lets the initialiser reach the private members, including the completion method below, so
    // renaming or re-typing a private member can affect that class as well.
    friend class ResourceIniter;
    void OnIniterResourceInitComplete();
    void RequireNoAgents(const char* message) const;
    void CheckAssetName(const std::string& assetName) const;
    // One handler serves both local lists, and readWrite tells which side the bytes belong to. The
    // bytes arrive through a pointer, which lets a null result be told apart from a file of zero
    // length.
    void OnLoadVersionListBytes(const std::string& fileUri, const std::vector<uint8_t>* bytes,
                                const ResFrameworkUserData& userData, bool readWrite);
    void OnLocalVersionsKnown(const ResFrameworkUserData& userData);

    std::shared_ptr<std::unordered_map<std::string, std::shared_ptr<AssetInfo>>> m_AssetInfos;
    std::shared_ptr<ResourceInfoTable> m_ResourceInfos;
    // Keyed by the resource name as a string. The vector does not reject duplicates, so adding the
    // same asset twice would list it twice.
    std::shared_ptr<std::unordered_map<std::string, std::vector<std::string>>> m_ResourceAssets;
    std::shared_ptr<ReadWriteResourceTable> m_ReadWriteResourceInfos;
    // Two maps, one for each side, because the name alone does not identify a pack. As shared
    // pointers, packs stay alive for a holder even after they are erased here.
    std::unordered_map<std::string, std::shared_ptr<FileSystem::IFileSystem>> m_ReadOnlyFileSystems;
    std::unordered_map<std::string, std::shared_ptr<FileSystem::IFileSystem>> m_ReadWriteFileSystems;
    ResFrameworkOrderedMap<std::string, std::shared_ptr<ResourceGroup>> m_ResourceGroups;
    std::shared_ptr<PackageVersionListSerializer> m_PackageVersionListSerializer;
    std::shared_ptr<UpdatableVersionListSerializer> m_UpdatableVersionListSerializer;
    std::shared_ptr<ReadOnlyVersionListSerializer> m_ReadOnlyVersionListSerializer;
    std::shared_ptr<ReadWriteVersionListSerializer> m_ReadWriteVersionListSerializer;
    std::shared_ptr<ResourcePackVersionListSerializer> m_ResourcePackVersionListSerializer;
    std::shared_ptr<FileSystem::IFileSystemManager> m_FileSystemManager;
    std::shared_ptr<ResourceIniter> m_ResourceIniter;
    std::shared_ptr<IResourceChecker> m_ResourceChecker;
    std::shared_ptr<IResourceUpdater> m_ResourceUpdater;
    // Sole owner of the loader. Each ResourceObject keeps a raw pointer to it and uses that in
    // Release, so pooled objects must be released before the loader goes. Members are destroyed in
    // reverse order of declaration: the helper and pool manager pointers below are dropped before
    // this one, the tables and packs above after it. Moving this line changes that order.
    std::unique_ptr<ResourceLoader> m_ResourceLoader;
    std::shared_ptr<IResourceHelper> m_ResourceHelper;
    // Both lengths are 64 bits wide, since a total may pass 2147483647, the largest int32_t.
    int64_t m_DownloadedZipLength = 0;
    int64_t m_UnpackedZipLength = 0;
    std::string m_ReadOnlyPath;
    std::string m_ReadWritePath;
    ResourceMode m_ResourceMode = ResourceMode::Unspecified;
    ResourceUpdateMode m_UpdateCheckMode = ResourceUpdateMode::IgnoreVersion;
    bool m_RefuseSetCurrentVariant = false;
    std::optional<std::string> m_CurrentVariant;
    std::string m_UpdatePrefixUri;
    std::string m_PreDownloadPrefixUri;
    std::string m_ApplicableGameVersion;
    std::string m_variantPrefixUrl;
    // Holds a preset value from the start, so text in InternalResourceVersion does not prove that
    // a version list has been read. The remote version, in contrast, starts out empty.
    std::string m_InternalResourceVersion = "100000";
    // Optional, so a local version that is not known yet differs from one that was read as an
    // empty string. The same holds for the read-write version below.
    std::optional<std::string> m_ReadOnlyResourceVersion;
    std::optional<std::string> m_ReadWriteResourceVersion;
    std::string m_RemoteResourceVersion;
    bool m_IsReadWriteResourceReady = false;
    DecryptResourceCallback m_DecryptResourceCallback;
    // Kept as members because completion arrives after the starting call has returned, and
    // OnIniterResourceInitComplete takes no argument that could carry the callback.
    InitResourcesCompleteCallback m_InitResourcesCompleteCallback;
    CheckResourcesCompleteCallback m_CheckResourcesCompleteCallback;
    bool m_Initializated = false;
    std::shared_ptr<ObjectPool::IObjectPoolManager> m_objectPoolManager;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
