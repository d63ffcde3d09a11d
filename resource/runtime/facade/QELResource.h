#pragma once
// QELResource: the static facade through which the launcher, the SDK bridge and the game code reach resource
// management: start-up (Initialize, InitPool, PreloadFileSystems), the launcher's update chain
// (HotUpdateStart), Shutdown, asset loads with short argument lists and fixed default priorities, scenes,
// binaries, and the game hooks.
//
// Default priorities: LoadAsset 0; LoadAssetRapid(name, success, failure) 100; the rapid handler forms and
// LoadSceneObjectAutoRefAssetRapid 2147483647.
//
// Every operation needs the resource component: before Initialize, and after Shutdown until the next
// Initialize, it raises NullReferenceException with an explaining message (the component it would reach is
// missing or already shut down).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "resource/framework/filesystem/FileSystemBuffer.h"
#include "resource/framework/core/GameHooks.h"
#include "resource/framework/resource/LoadAssetCallbacks.h"
#include "resource/framework/base/ResFrameworkAction.h"
#include "resource/runtime/components/ComponentRegistry.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {
class IResourceManager;
}

namespace Travok::Managers::ResourceManagerV2::Runtime {

class ResourceComponent;
class LoadAssetHandler;

class QELResource {
public:
    using Object = Framework::ResFrameworkObject;
    using UserData = Framework::ResFrameworkUserData;
    using SuccessCallback = Framework::Resource::LoadAssetSuccessCallback;
    using FailureCallback = Framework::Resource::LoadAssetFailureCallback;

    static constexpr int32_t DefaultRapidPriority = 100;
    static constexpr int32_t BufferSize = 5242880;

    // ---- game hooks (none is skipped) ----
    static inline auto& DispatchDownloadFinish = Framework::GameHooks::DispatchDownloadFinish;
    static inline auto& DispatchDownloadStart = Framework::GameHooks::DispatchDownloadStart;
    static inline Framework::ResFrameworkAction<> DispatchLoadResourceHanging;
    static inline auto& OnAddDownload = Framework::GameHooks::OnAddDownload;
    static inline auto& OnDownloadSuccess = Framework::GameHooks::OnDownloadSuccess;
    static inline auto& OnDownloadFailed = Framework::GameHooks::OnDownloadFailed;
    // One shared buffer for binary reads from file packs.
    static Framework::FileSystem::FileSystemBuffer& Buffer();

    // ---- module life ----
    // None before Initialize.
    static Engine::Ref<ResourceComponent> Resource();
    template <class T = WebRequestComponent>
    static Engine::Ref<T> WebRequest() {
        return ComponentRegistry::WebRequest<T>();
    }
    static bool Initializated();
    static void Initialize();
    static void InitPool();
    static void PreloadFileSystems();
    static void HotUpdateStart();
    static void Shutdown(ShutdownType type);
    static bool isEditorMode();
    static std::optional<std::string> currentVariant();
    static void SetcurrentVariant(const std::optional<std::string>& variant);
    static std::string GetPersistentDataPathInGame();

    // ---- assets (the component's name checks apply) ----
    static Framework::Resource::HasAssetResult HasAsset(const std::string& assetName);
    static void LoadAsset(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                          const SuccessCallback& success, const FailureCallback& failure);
    static void LoadAsset(const std::string& assetName, const SuccessCallback& success, const FailureCallback& failure = {});
    static void LoadAsset(const std::string& assetName, int32_t priority, const SuccessCallback& success,
                          const FailureCallback& failure = {});
    static void LoadAsset(const std::string& assetName, const std::type_info* assetType, const SuccessCallback& success,
                          const FailureCallback& failure = {});
    static void LoadAssetRapid(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                               const SuccessCallback& success, const FailureCallback& failure);
    static void LoadAssetRapid(const std::string& assetName, const SuccessCallback& success,
                               const FailureCallback& failure = {});
    static void LoadAssetRapid(const std::string& assetName, int32_t priority, const SuccessCallback& success,
                               const FailureCallback& failure = {});
    static void LoadAsset(const std::string& assetName, const std::type_info* assetType,
                          const std::shared_ptr<LoadAssetHandler>& handler);
    static void LoadAssetWithPriority(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                                      const std::shared_ptr<LoadAssetHandler>& handler);
    static void LoadAssetRapid(const std::string& assetName, const std::type_info* assetType,
                               const std::shared_ptr<LoadAssetHandler>& handler);
    static void LoadAssetRapidWithPriority(const std::string& assetName, const std::type_info* assetType,
                                           int32_t priority, const std::shared_ptr<LoadAssetHandler>& handler);
    // Loads a template and answers an instance of it that holds the load's reference until it is destroyed.
    // A loaded asset that is not a scene object is released and reported to the failure callback.
    static void LoadSceneObjectAutoRefAsset(const std::string& assetName, const SuccessCallback& success,
                                            const FailureCallback& failure = {});
    static void LoadSceneObjectAutoRefAssetRapid(const std::string& assetName, const SuccessCallback& success,
                                                 const FailureCallback& failure = {});
    static void UnloadAsset(const Object& asset);
    static void UnloadAsset(const std::string& assetName, const std::type_info* assetType = nullptr);
    static void UnloadAssetImmediately(const Object& asset);
    static void UnloadAssetImmediately(const std::string& assetName, const std::type_info* assetType = nullptr);
    static std::vector<uint8_t> LoadBinaryFromFileSystem(const std::string& binaryAssetName);
    static bool LoadBinaryFromFileSystem(const std::string& binaryAssetName, Framework::FileSystem::FileSystemBuffer* buffer);
    // A pooled handler whose success accepts only the same name (case ignored) or its variant translation.
    static std::shared_ptr<LoadAssetHandler> GenerateHandler(const std::string& assetName, const SuccessCallback& success,
                                                             const FailureCallback& failure);

    // ---- straight to the manager ----
    static void LoadScene(const std::string& sceneAssetName, const Framework::Resource::LoadSceneCallbacks& callbacks);
    static void LoadScene(const std::string& sceneAssetName, int32_t priority,
                          const Framework::Resource::LoadSceneCallbacks& callbacks);
    static void LoadScene(const std::string& sceneAssetName, const Framework::Resource::LoadSceneCallbacks& callbacks,
                          const UserData& userData);
    static void LoadScene(const std::string& sceneAssetName, int32_t priority,
                          const Framework::Resource::LoadSceneCallbacks& callbacks, const UserData& userData);
    static void UnloadScene(const std::string& sceneAssetName, const Framework::Resource::UnloadSceneCallbacks& callbacks);
    static void UnloadScene(const std::string& sceneAssetName, const Framework::Resource::UnloadSceneCallbacks& callbacks,
                            const UserData& userData);
    static std::string GetBinaryPath(const std::string& binaryAssetName);
    static bool GetBinaryPath(const std::string& binaryAssetName, bool& storageInReadOnly, bool& storageInFileSystem,
                              std::string& relativePath, std::string& fileName);
    static int32_t GetBinaryLength(const std::string& binaryAssetName);
    static void LoadBinary(const std::string& binaryAssetName, const Framework::Resource::LoadBinaryCallbacks& callbacks);
    static void LoadBinary(const std::string& binaryAssetName, const Framework::Resource::LoadBinaryCallbacks& callbacks,
                           const UserData& userData);
    static std::vector<std::string> GetResourceAllAssets(const std::string& resourceName);
    static std::vector<Object> GetAllSubAssets(const Object& rootAsset);
    // Sub-assets whose run-time type is exactly the type.
    static std::vector<Object> GetSubAssets(const Object& rootAsset, const std::type_info& type);
    // Sub-assets that are T (derived types included).
    template <class T>
    static std::vector<Engine::Ref<T>> GetSubAssets(const Object& rootAsset) {
        std::vector<Engine::Ref<T>> out;
        for (const Object& sub : GetAllSubAssets(rootAsset))
            if (Engine::Ref<T> typed = ToEngineObject(sub).template As<T>()) out.push_back(typed);
        return out;
    }

    // ---- engine objects carried as framework objects ----
    static Engine::Ref<Engine::Object> ToEngineObject(const Object& asset);
    static Object FromEngineObject(const Engine::Ref<Engine::Object>& object);

    // Gives back a reference that nobody will hold (a cancelled or orphaned load); nothing when the module
    // is already shut down, since its pools are gone.
    static void ReleaseLoadedAsset(const Object& asset);

    // Forgets the game hooks set on the facade (tests that restart in-process).
    static void Reset();

private:
    static ResourceComponent& RequireResource();
    static Framework::Resource::IResourceManager& RequireManager();
    static void LoadSceneObjectAutoRef(const std::string& assetName, bool rapid, const SuccessCallback& success,
                                       const FailureCallback& failure);
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
