/*
 * Fronts one resource manager with a component that keeps serialised settings and a little runtime
 * state, and passes nearly every call on to that manager. Settings take two routes: plain fields
 * such as the resource mode wait for the first run to read them, while paired ones such as the
 * asset capacity go to the field and the manager together. The manager's update events travel the
 * other way, through private handlers that raise them again from here. Unload requests meet in a
 * few flags and one pending operation, which the frame update works from. Calls that reach the
 * manager need the first run to have supplied it.
 */
#pragma once
// ResourceComponent: the engine component through which everything reaches the resource manager.
//
//   first run      obtains the manager, configures it from the serialised fields and the settings, makes the
//                  resource helper and the load-agent helpers, chooses the read-only and read-write folders
//   every frame    starts an unload of unused engine assets when asked or when an interval has passed, and
//                  lets the release agent finish its work
//   loads          names are checked ("Assets/..." with the prefix's case ignored) before they reach the
//                  manager; LoadAsset defaults to priority 0, LoadAssetRapid to 2147483647
//   atlases        the engine's atlas requests are answered by rapid loads of "<folder>/<tag>.spriteatlas"
//   agents         the load-agent helpers double when the manager reports a shortage (never shrink)
// Everything else is forwarded to the manager unchanged.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/assets/SpriteAtlas.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "resource/framework/filesystem/FileSystemBuffer.h"
#include "resource/framework/resource/IResourceManager.h"
#include "resource/framework/resource/LoadAssetCallbacks.h"
#include "resource/framework/base/ResFrameworkAction.h"
#include "resource/framework/update/UpdatableResources.h"
#include "resource/runtime/settings/ReadWritePathType.h"
#include "resource/runtime/components/ResFrameworkComponent.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// Declared but not defined here, since this header names the three classes just as arguments of
// shared_ptr and Ref. Code that calls into one of them needs its own header.
class ResGCReleaseAgent;
class ResourceHelperBase;
class LoadResourceAgentHelperBase;

// The state below has neither a lock nor an atomic member, so callers must keep their calls on one
// thread or order them themselves.
class ResourceComponent final : public ResFrameworkComponent {
public:
    using IResourceManager = Framework::Resource::IResourceManager;
    using LoadAssetCallbacks = Framework::Resource::LoadAssetCallbacks;
    using LoadBinaryCallbacks = Framework::Resource::LoadBinaryCallbacks;
    using ResourceMode = Framework::Resource::ResourceMode;
    using ResourceUpdateMode = Framework::Resource::ResourceUpdateMode;
    using UserData = Framework::ResFrameworkUserData;
    using Object = Framework::ResFrameworkObject;
    using AtlasCallback = Engine::SpriteAtlasManager::AtlasCallback;

    static constexpr int32_t DefaultPriority = 0;
    // The largest int32_t, so no other priority can rank above a rapid load; at best another load
    // ties with it.
    static constexpr int32_t DefaultRapidPriority = std::numeric_limits<int32_t>::max();
    // 1024 * 1024 = 1048576, used as the starting value of m_GenerateReadWriteVersionListLength.
    static constexpr int32_t OneMegaBytes = 1048576;
    // It has no trailing slash, because the slash belongs to the "<folder>/<tag>.spriteatlas"
    // pattern: the tag "Icons" gives "Assets/ResourcesAssets/UI/GUI/Icons.spriteatlas". The
    // leading "Assets/" is what lets such a name through the name check. The folder field itself
    // starts empty, not with this value.
    static constexpr const char* DefaultAtlasFolder = "Assets/ResourcesAssets/UI/GUI";

    ResourceComponent();
    // A hand-written copy constructor gives a member it does not name the default from the bottom
    // of this class, not the value in `other`, so a new field needs a decision here too. Declaring
    // it also stops the compiler from making a move constructor: moving a component copies it
    // through here.
    ResourceComponent(const ResourceComponent& other);
    ~ResourceComponent() override;

    // ---- field only ----
    const std::shared_ptr<IResourceManager>& ResourceManager() const { return m_ResourceManager; }
    // The Runtime:: prefix is needed because, inside the class, the plain name finds this method
    // and not the type; ReadWritePathType below has the same clash. The reference is to the field
    // itself, so a caller that must keep the agent alive has to copy the shared_ptr.
    const std::shared_ptr<Runtime::ResGCReleaseAgent>& ResGCReleaseAgent() const { return m_ResGCReleaseAgent; }
    Runtime::ReadWritePathType ReadWritePathType() const { return m_ReadWritePathType; }
    // Writes the field and nothing more. ReadWritePath() is answered by the manager, so it does
    // not follow a change made here after the folders have been chosen.
    void SetReadWritePathType(Runtime::ReadWritePathType value) { m_ReadWritePathType = value; }
    float LastUnloadUnusedAssetsOperationElapseSeconds() const { return m_LastUnloadUnusedAssetsOperationElapseSeconds; }
    float MinUnloadUnusedAssetsInterval() const { return m_MinUnloadUnusedAssetsInterval; }
    // Stored as given, without a comparison with the maximum. Callers keep the minimum at or below
    // the maximum, as in the defaults 60 and 300.
    void SetMinUnloadUnusedAssetsInterval(float value) { m_MinUnloadUnusedAssetsInterval = value; }
    float MaxUnloadUnusedAssetsInterval() const { return m_MaxUnloadUnusedAssetsInterval; }
    void SetMaxUnloadUnusedAssetsInterval(float value) { m_MaxUnloadUnusedAssetsInterval = value; }
    // Takes effect when the component first runs.
    void SetResourceMode(ResourceMode value) { m_ResourceMode = value; }
    // There is no setter and no entry in VisitFields, so the value is runtime state and is not
    // saved with the component.
    bool EditorResourceMode() const { return m_EditorResourceMode; }
    // True exactly while m_AsyncOperation holds something. Whatever ends an unload must therefore
    // empty that pointer, or the component goes on reporting an unload in progress.
    bool IsUnloadingUnusedAssets() const { return m_AsyncOperation != nullptr; }
    bool PerformGCCollect() const { return m_PerformGCCollect; }
    int32_t LoadResourceAgentHelperCount() const { return m_LoadResourceAgentHelperCount; }
    // Changes the configured number without making a helper. Once the component is running,
    // ResetAgentCount is the call that adds them.
    void SetLoadResourceAgentHelperCount(int32_t value) { m_LoadResourceAgentHelperCount = value; }
    const Engine::Ref<Engine::Transform>& InstanceRoot() const { return m_InstanceRoot; }
    const std::string& GUISpriteAtlasPrefixedUrl() const { return m_GUISpriteAtlasPrefixedUrl; }
    // Taken by value and moved into the field, so a temporary string is not copied. Give the
    // folder without a final slash: "Assets/Atlases" with the tag "Icons" makes
    // "Assets/Atlases/Icons.spriteatlas".
    void SetGUISpriteAtlasPrefixedUrl(std::string value) { m_GUISpriteAtlasPrefixedUrl = std::move(value); }
    const std::string& ResourceHelperTypeName() const { return m_ResourceHelperTypeName; }
    // Stores the name and leaves m_ResourceHelper alone, so a helper that already exists is not
    // exchanged. To have an effect it must be set before the first run makes the helper.
    void SetResourceHelperTypeName(std::string value) { m_ResourceHelperTypeName = std::move(value); }
    const std::string& LoadResourceAgentHelperTypeName() const { return m_LoadResourceAgentHelperTypeName; }
    void SetLoadResourceAgentHelperTypeName(std::string value) { m_LoadResourceAgentHelperTypeName = std::move(value); }
    const Engine::Ref<ResourceHelperBase>& CustomResourceHelper() const { return m_CustomResourceHelper; }
    // This reference and m_ResourceHelper are separate fields: this one is configuration, the
    // other is the helper in use. Setting it does not replace the one in use.
    void SetCustomResourceHelper(const Engine::Ref<ResourceHelperBase>& value) { m_CustomResourceHelper = value; }
    const Engine::Ref<LoadResourceAgentHelperBase>& CustomLoadResourceAgentHelper() const {
        return m_CustomLoadResourceAgentHelper;
    }
    void SetCustomLoadResourceAgentHelper(const Engine::Ref<LoadResourceAgentHelperBase>& value) {
        m_CustomLoadResourceAgentHelper = value;
    }

    // ---- forwarded to the manager ----
    std::string ReadOnlyPath() const;
    std::string ReadWritePath() const;
    // Answered by the manager, whereas SetResourceMode writes the field, so the two can differ
    // until the first run has applied the field. The "Get" is needed because ResourceMode is
    // already a type alias in this class and a method cannot share that name.
    ResourceMode GetResourceMode() const;
    // The optional keeps "no variant" (nullopt) apart from a variant whose name is an empty
    // string.
    std::optional<std::string> CurrentVariant() const;
    // The type is written with its full Framework::Resource:: path because the method has the same
    // name and would hide it. The same holds for the serializers that follow.
    std::shared_ptr<Framework::Resource::PackageVersionListSerializer> PackageVersionListSerializer() const;
    std::shared_ptr<Framework::Resource::UpdatableVersionListSerializer> UpdatableVersionListSerializer() const;
    std::shared_ptr<Framework::Resource::ReadOnlyVersionListSerializer> ReadOnlyVersionListSerializer() const;
    std::shared_ptr<Framework::Resource::ReadWriteVersionListSerializer> ReadWriteVersionListSerializer() const;
    std::shared_ptr<Framework::Resource::ResourcePackVersionListSerializer> ResourcePackVersionListSerializer() const;
    std::string ApplicableGameVersion() const;
    std::string InternalResourceVersion() const;
    int32_t AssetCount() const;
    int32_t ResourceCount() const;
    int32_t ResourceGroupCount() const;
    std::string ApplyingResourcePackPath() const;
    int32_t ApplyWaitingCount() const;
    std::shared_ptr<Framework::Resource::IResourceGroup> UpdatingResourceGroup() const;
    int32_t UpdateWaitingCount() const;
    int32_t UpdateCandidateCount() const;
    int32_t UpdatingCount() const;
    // The manager's own number of agents. LoadResourceAgentHelperCount() returns the configured
    // field instead, so use this one to learn what is really running.
    int32_t LoadTotalAgentCount() const;
    int32_t LoadFreeAgentCount() const;
    int32_t LoadWorkingAgentCount() const;
    int32_t LoadWaitingTaskCount() const;
    bool Initializated() const;
    std::string PreDownloadPrefixUri() const;
    // Unlike the update prefix below, this one has no field in the component. It is not serialised
    // and has to be set again on each run.
    void SetPreDownloadPrefixUri(const std::string& value);

    // Stored in the field and given to the manager; read back from the manager.
    std::string UpdatePrefixUri() const;
    // Both places matter: the field is what VisitFields saves and the first run reads, while the
    // manager is what the getter answers from. Writing one alone would let the saved setting and
    // the working value drift apart. The setters down to SetUpdateCheckMode follow the same rule.
    void SetUpdatePrefixUri(const std::string& value);
    int32_t GenerateReadWriteVersionListLength() const;
    void SetGenerateReadWriteVersionListLength(int32_t value);
    int32_t UpdateRetryCount() const;
    void SetUpdateRetryCount(int32_t value);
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
    ResourceUpdateMode UpdateCheckMode() const;
    void SetUpdateCheckMode(ResourceUpdateMode value);

    void SetCurrentVariant(const std::optional<std::string>& variant);
    void SetDecryptResourceCallback(const Framework::Resource::DecryptResourceCallback& callback);
    void InitResources(const Framework::Resource::InitResourcesCompleteCallback& callback);
    void CheckResources(const Framework::Resource::CheckResourcesCompleteCallback& callback);
    void CheckResources(bool ignoreOtherVariant, const Framework::Resource::CheckResourcesCompleteCallback& callback);
    bool IsPackageDownloaded() const;
    int64_t GetUnpackedResourceSize() const;
    int64_t GetDownloadedUnpackedResourceSize() const;
    void MarkResourceReady(const Framework::Resource::ResourceName& resourceName);
    bool IsResourceReady(const Framework::Resource::ResourceName& resourceName) const;
    Framework::Resource::HasAssetResult HasAsset(const std::string& assetName);
    void UnloadAsset(const Object& asset);
    // Names the asset by text and type, for callers that do not hold the loaded object. The type
    // is a pointer because std::type_info cannot be copied; the address of a typeid result stays
    // valid until the program ends.
    void UnloadAsset(const std::string& assetName, const std::type_info* assetType);
    void UnloadAssetImmediately(const Object& asset);
    void UnloadAssetImmediately(const std::string& assetName, const std::type_info* assetType);
    // Releases the asset together with its resource when nothing else holds them.
    void UnloadResource(const Object& asset);
    std::string GetBinaryPath(const std::string& binaryAssetName);
    bool GetBinaryPath(const std::string& binaryAssetName, bool& storageInReadOnly, bool& storageInFileSystem,
                       std::string& relativePath, std::string& fileName);
    int32_t GetBinaryLength(const std::string& binaryAssetName);
    bool HasResourceGroup(const std::string& resourceGroupName) const;
    std::shared_ptr<Framework::Resource::IResourceGroup> GetResourceGroup() const;
    std::shared_ptr<Framework::Resource::IResourceGroup> GetResourceGroup(const std::string& resourceGroupName) const;
    // Returned by value, so the list is a snapshot: loads that start later do not appear in it.
    std::vector<Framework::TaskInfo> GetAllLoadAssetInfos() const;

    // ---- update side (updatable modes; the manager's mode guard otherwise) ----
    const std::shared_ptr<Framework::Resource::UpdatableResources>& UpdatableResources() const {
        // Hands out the field as it is, which may be an empty pointer, so test it before use. The
        // private Updatable() returns a reference instead and is the route for the operations
        // below.
        return m_UpdatableResources;
    }
    Framework::Resource::CheckVersionListResult CheckVersionList(const std::string& latestInternalResourceVersion,
                                                                 const std::optional<std::string>& latestApplicableGameVersion);
    // Four int32_t values stand side by side, so a swapped pair still compiles. The order is
    // length and hash of the plain list, then length and hash of the zipped one.
    void UpdateVersionList(int32_t versionListLength, int32_t versionListHashCode, int32_t versionListZipLength,
                           int32_t versionListZipHashCode,
                           const std::shared_ptr<Framework::Resource::UpdateVersionListCallbacks>& callbacks);
    void ApplyResources(const std::string& resourcePackPath, const Framework::Resource::ApplyResourcesCompleteCallback& callback);
    void UpdateResources(const Framework::Resource::UpdateResourcesCompleteCallback& callback);
    void UpdateResources(const std::string& resourceGroupName, const Framework::Resource::UpdateResourcesCompleteCallback& callback,
                         const Framework::Resource::UpdateResourcesWaitingRetryCallback& waitingRetry);
    bool VerifyResourcePack(const std::string& resourcePackPath);
    std::vector<Framework::Resource::DownloadInfo> GetUpdateResources() const;
    std::vector<Framework::Resource::DownloadInfo> GetUpdateInBackgroundResources() const;
    int32_t GetUpdateInBackgroundResourceCount() const;
    void MarkResourcePreDownloaded(const Framework::Resource::ResourceName& resourceName);
    bool CheckDownloadFile(const Framework::Resource::DownloadInfo& downloadInfo);
    void RetryResourceUpdate();
    void PauseResourceUpdate();
    void ResumeResourceUpdate();

    // The manager's update and apply events, raised again with this component as sender (the records are
    // pooled: handlers must not keep them).
    template <typename T>
    using ComponentEvent = Engine::Event<const Object&, const T&>;
    // Each of these six events has a private handler of the same name with "On" in front. A new
    // event needs its member here, its handler, and a place in SubscribeUpdateEvents for both
    // adding and removing.
    ComponentEvent<Framework::Resource::ResourceApplySuccessEventArgs> ResourceApplySuccess;
    ComponentEvent<Framework::Resource::ResourceApplyFailureEventArgs> ResourceApplyFailure;
    ComponentEvent<Framework::Resource::ResourceUpdateStartEventArgs> ResourceUpdateStart;
    ComponentEvent<Framework::Resource::ResourceUpdateChangedEventArgs> ResourceUpdateChanged;
    ComponentEvent<Framework::Resource::ResourceUpdateSuccessEventArgs> ResourceUpdateSuccess;
    ComponentEvent<Framework::Resource::ResourceUpdateFailureEventArgs> ResourceUpdateFailure;

    // ---- asset loads (name checks first) ----
    void LoadAsset(const std::string& assetName, const LoadAssetCallbacks& callbacks);
    // The overloads differ in the second argument: a literal 0 picks the int32_t priority version,
    // as an exact match, while nullptr picks the type version. Write nullptr, not 0, when no type
    // is meant.
    void LoadAsset(const std::string& assetName, const std::type_info* assetType, const LoadAssetCallbacks& callbacks);
    void LoadAsset(const std::string& assetName, int32_t priority, const LoadAssetCallbacks& callbacks);
    void LoadAsset(const std::string& assetName, const LoadAssetCallbacks& callbacks, const UserData& userData);
    void LoadAsset(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                   const LoadAssetCallbacks& callbacks);
    void LoadAsset(const std::string& assetName, const std::type_info* assetType, const LoadAssetCallbacks& callbacks,
                   const UserData& userData);
    void LoadAsset(const std::string& assetName, int32_t priority, const LoadAssetCallbacks& callbacks,
                   const UserData& userData);
    void LoadAsset(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                   const LoadAssetCallbacks& callbacks, const UserData& userData);
    // With no priority given, the load asks for 2147483647, so it ranks ahead of ordinary loads at
    // 0. Overloads with a priority parameter let the caller choose another rank.
    void LoadAssetRapid(const std::string& assetName, const LoadAssetCallbacks& callbacks);
    void LoadAssetRapid(const std::string& assetName, const std::type_info* assetType, const LoadAssetCallbacks& callbacks);
    void LoadAssetRapid(const std::string& assetName, int32_t priority, const LoadAssetCallbacks& callbacks);
    void LoadAssetRapid(const std::string& assetName, const LoadAssetCallbacks& callbacks, const UserData& userData);
    void LoadAssetRapid(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                        const LoadAssetCallbacks& callbacks);
    void LoadAssetRapid(const std::string& assetName, const std::type_info* assetType,
                        const LoadAssetCallbacks& callbacks, const UserData& userData);
    void LoadAssetRapid(const std::string& assetName, int32_t priority, const LoadAssetCallbacks& callbacks,
                        const UserData& userData);
    void LoadAssetRapid(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                        const LoadAssetCallbacks& callbacks, const UserData& userData);

    // ---- binaries (name checks log and answer nothing) ----
    void LoadBinary(const std::string& binaryAssetName, const LoadBinaryCallbacks& callbacks);
    // A name that fails the check is logged and no callback follows. Code that counts outstanding
    // loads must not wait for an answer in that case.
    void LoadBinary(const std::string& binaryAssetName, const LoadBinaryCallbacks& callbacks, const UserData& userData);
    // Empty for an invalid name.
    std::vector<uint8_t> LoadBinaryFromFileSystem(const std::string& binaryAssetName);
    bool LoadBinaryFromFileSystem(const std::string& binaryAssetName, Framework::FileSystem::FileSystemBuffer* buffer);
    // The span does not own its memory: the caller supplies the bytes and keeps them alive for the
    // call.
    int32_t LoadBinaryFromFileSystem(const std::string& binaryAssetName, std::span<uint8_t> buffer);
    // The number after the buffer is a start index here, while in LoadBinarySegmentFromFileSystem
    // a lone number in that place is a length.
    int32_t LoadBinaryFromFileSystem(const std::string& binaryAssetName, std::span<uint8_t> buffer, int32_t startIndex);
    int32_t LoadBinaryFromFileSystem(const std::string& binaryAssetName, std::span<uint8_t> buffer, int32_t startIndex,
                                     int32_t length);
    std::vector<uint8_t> LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, int32_t length);
    // With two numbers the first is the offset and the second the length: (name, 128, 64) asks for
    // 64 bytes from position 128, while (name, 64) in the overload above gives just the length.
    std::vector<uint8_t> LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, int32_t offset,
                                                         int32_t length);
    // The same argument list means something else in LoadBinaryFromFileSystem: with (name, buffer,
    // 16), 16 is the length here and the start index there.
    int32_t LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, std::span<uint8_t> buffer,
                                            int32_t length);
    int32_t LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, std::span<uint8_t> buffer,
                                            int32_t startIndex, int32_t length);
    // A number before the buffer is a position in the binary, and one after it is a position in
    // the buffer. So (name, 128, buffer, 64) reads from 128 in the binary, while (name, buffer,
    // 128, 64) writes from 128 in the buffer. Swapping the two forms compiles without complaint.
    int32_t LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, int32_t offset,
                                            std::span<uint8_t> buffer, int32_t length);
    int32_t LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, int32_t offset,
                                            std::span<uint8_t> buffer, int32_t startIndex, int32_t length);

    // ---- unloading unused assets ----
    // Once the minimum interval has passed.
    void UnloadUnusedAssets(bool performGCCollect);
    // In the next frame (after the running unload, if any).
    void ForceUnloadUnusedAssets(bool performGCCollect);

    // ---- agents ----
    // Adds helpers up to `count` (never fewer than there are) and tells the manager how many may work.
    void ResetAgentCount(int32_t count);
    // Runs the callback one frame later.
    void Delay(const Framework::ResFrameworkAction<>& callback);

    // ---- sprite atlases ----
    void RequestAtlas(const std::string& tag, const AtlasCallback& callback);
    void RegisterSpriteAtlas(const Engine::Ref<Engine::SpriteAtlas>& atlas);
    // Takes the key as text, not the atlas, so the entry can be dropped by a caller that no longer
    // holds the atlas.
    void UnRegisterSpriteAtlas(const std::string& key);
    // Engine callbacks still waiting for an atlas of the tag.
    static int32_t PendingAtlasRequestCount(const std::string& tag);
    // Static, like the pending count and the reset: the atlas tables belong to the process, not to
    // a component. Components share them, and destroying one does not by itself empty them.
    static Engine::Ref<Engine::SpriteAtlas> CachedAtlas(const std::string& tag);

    // Passes each serialised field to the visitor under a text key. The fields go by non-const
    // reference, so one method can serve both reading and writing. A field missing from this list
    // is not saved, which is right for runtime state such as m_AsyncOperation and the unload
    // flags.
    template <class V>
    void VisitFields(V& v) {
        // The key is a string apart from the member's name: renaming the member is harmless to
        // saved data, but changing the string is not. The visitor reaches the field directly and
        // bypasses the setters, so a value written this way is not passed on to the manager.
        v.Field("m_ResourceMode", m_ResourceMode);
        v.Field("m_UpdateCheckMode", m_UpdateCheckMode);
        v.Field("m_ReadWritePathType", m_ReadWritePathType);
        v.Field("m_MinUnloadUnusedAssetsInterval", m_MinUnloadUnusedAssetsInterval);
        v.Field("m_MaxUnloadUnusedAssetsInterval", m_MaxUnloadUnusedAssetsInterval);
        v.Field("m_AssetAutoReleaseInterval", m_AssetAutoReleaseInterval);
        v.Field("m_AssetCapacity", m_AssetCapacity);
        v.Field("m_AssetExpireTime", m_AssetExpireTime);
        v.Field("m_AssetPriority", m_AssetPriority);
        v.Field("m_ResourceAutoReleaseInterval", m_ResourceAutoReleaseInterval);
        v.Field("m_ResourceCapacity", m_ResourceCapacity);
        v.Field("m_ResourceExpireTime", m_ResourceExpireTime);
        v.Field("m_ResourcePriority", m_ResourcePriority);
        v.Field("m_UpdatePrefixUri", m_UpdatePrefixUri);
        v.Field("m_GenerateReadWriteVersionListLength", m_GenerateReadWriteVersionListLength);
        v.Field("m_UpdateRetryCount", m_UpdateRetryCount);
        v.Field("m_InstanceRoot", m_InstanceRoot);
        v.Field("m_ResourceHelperTypeName", m_ResourceHelperTypeName);
        v.Field("m_CustomResourceHelper", m_CustomResourceHelper);
        v.Field("m_LoadResourceAgentHelperTypeName", m_LoadResourceAgentHelperTypeName);
        v.Field("m_CustomLoadResourceAgentHelper", m_CustomLoadResourceAgentHelper);
        v.Field("m_LoadResourceAgentHelperCount", m_LoadResourceAgentHelperCount);
        v.Field("m_GUISpriteAtlasPrefixedUrl", m_GUISpriteAtlasPrefixedUrl);
    }

    // Forgets the atlas tables (tests that restart in-process).
    static void ResetAtlasTables();

protected:
    void Start() override;
    void Update() override;
    // The update and atlas handlers are non-static methods, so a subscription is tied to this
    // object. None may outlive it, or a later event would call into a destroyed component.
    void OnDestroy() override;
    // After a clone, copied Ref fields still name the original's objects. Any new Ref member that
    // can point inside the cloned hierarchy has to be considered here as well as in VisitFields.
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    // The manager, or NullReferenceException when the component never got one.
    IResourceManager& Manager() const;
    // Order matters: the manager has to be stored before anything that goes through Manager(), and
    // settings have to be in place before the helpers that depend on them start work.
    void FirstRun();
    void ApplyResourceMode(ResourceMode mode);
    void AddLoadResourceAgentHelper(int32_t index);
    // Grows the helpers by doubling: from the default 3, one shortage gives 6 and the next 12.
    // Doubling keeps the number of growth steps small when many loads arrive together.
    void OnAgentNotEnough();
    void OnHanging();
    // The operation comes by reference while m_AsyncOperation is a shared owner. If that is the
    // last owner, emptying it destroys the operation, so finish with the reference first.
    void OnUnloadUnusedAssetsDone(Engine::AsyncOperation& operation);
    // Receives the callbacks and the user data as well as the name, because the loads return void
    // and a refusal can reach the caller just through those callbacks. CheckBinaryName has no such
    // parameters, which matches its logging alone.
    bool CheckAssetName(const std::string& assetName, const LoadAssetCallbacks& callbacks, const UserData& userData);
    bool CheckBinaryName(const std::string& binaryAssetName);
    void OnAtlasRequested(const std::string& tag, const AtlasCallback& callback);
    Framework::Resource::UpdatableResources& Updatable(const char* operation) const;
    // One method with a flag covers both directions, so the lists of added and removed handlers
    // stay together. Calls should pair up: adding twice without removing would risk raising each
    // event twice.
    void SubscribeUpdateEvents(bool subscribe);
    void OnResourceApplySuccess(const Object& sender, const Framework::Resource::ResourceApplySuccessEventArgs& e);
    void OnResourceApplyFailure(const Object& sender, const Framework::Resource::ResourceApplyFailureEventArgs& e);
    void OnResourceUpdateStart(const Object& sender, const Framework::Resource::ResourceUpdateStartEventArgs& e);
    void OnResourceUpdateChanged(const Object& sender, const Framework::Resource::ResourceUpdateChangedEventArgs& e);
    void OnResourceUpdateSuccess(const Object& sender, const Framework::Resource::ResourceUpdateSuccessEventArgs& e);
    void OnResourceUpdateFailure(const Object& sender, const Framework::Resource::ResourceUpdateFailureEventArgs& e);

    // Shared ownership: the manager can outlive this component if someone else holds it, which is
    // why the handlers must be detached and not left to vanish with it.
    std::shared_ptr<IResourceManager> m_ResourceManager;
    std::shared_ptr<Runtime::ResGCReleaseAgent> m_ResGCReleaseAgent;
    std::shared_ptr<Framework::Resource::UpdatableResources> m_UpdatableResources;
    bool m_EditorResourceMode = false;
    // Two kinds of request are kept apart: a forced one need not wait for the minimum interval, a
    // preordered one does. Neither starts a second unload while one is running.
    bool m_ForceUnloadUnusedAssets = false;
    bool m_PreorderUnloadUnusedAssets = false;
    bool m_PerformGCCollect = false;
    std::shared_ptr<Engine::AsyncOperation> m_AsyncOperation;
    // Compared with the two intervals below. With the defaults, at 45 seconds a forced request can
    // go ahead while an ordinary one waits for 60; with no request at all an unload comes at 300.
    float m_LastUnloadUnusedAssetsOperationElapseSeconds = 0.0f;
    Engine::Ref<ResourceHelperBase> m_ResourceHelper;
    // Package is the default, so the update-side calls meet the mode guard unless an updatable
    // mode is set before the first run.
    ResourceMode m_ResourceMode = ResourceMode::Package;
    ResourceUpdateMode m_UpdateCheckMode = ResourceUpdateMode::IgnoreVersion;
    Runtime::ReadWritePathType m_ReadWritePathType = Runtime::ReadWritePathType::Unspecified;
    float m_MinUnloadUnusedAssetsInterval = 60.0f;
    float m_MaxUnloadUnusedAssetsInterval = 300.0f;
    // Assets and resources are tuned separately: both sets begin with 60 for release and expiry
    // and priority 0, but the capacity is 64 for assets and 16 for resources.
    float m_AssetAutoReleaseInterval = 60.0f;
    int32_t m_AssetCapacity = 64;
    float m_AssetExpireTime = 60.0f;
    int32_t m_AssetPriority = 0;
    float m_ResourceAutoReleaseInterval = 60.0f;
    int32_t m_ResourceCapacity = 16;
    float m_ResourceExpireTime = 60.0f;
    int32_t m_ResourcePriority = 0;
    std::string m_UpdatePrefixUri;
    int32_t m_GenerateReadWriteVersionListLength = OneMegaBytes;
    int32_t m_UpdateRetryCount = 3;
    Engine::Ref<Engine::Transform> m_InstanceRoot;
    std::string m_ResourceHelperTypeName;
    Engine::Ref<ResourceHelperBase> m_CustomResourceHelper;
    std::string m_LoadResourceAgentHelperTypeName;
    Engine::Ref<LoadResourceAgentHelperBase> m_CustomLoadResourceAgentHelper;
    int32_t m_LoadResourceAgentHelperCount = 3;
    std::string m_GUISpriteAtlasPrefixedUrl;
    // Remembers whether this component's atlas handler is attached, so that it is attached once
    // and removed just when it was attached. It is per object, unlike the static atlas tables, and
    // a copy has no subscription of its own.
    bool m_AtlasSubscribed = false;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
