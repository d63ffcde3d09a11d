#pragma once
// AssetObject: one requested asset as an object of the loader's "Asset Pool", keyed by its typed asset key.
// Its spawn count is the number of requests holding it; it holds one reference on its resource object for
// as long as it lives, and its dependencies are asset objects too.
//
//   fresh -> loading (OnLoading) -> delayed (SetDelayLoad: placeholder target, made on first use)
//                                -> asset loaded (OnLoaded) -> loaded (asset and direct dependencies present)
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "resource/framework/resource/IResourceHelper.h"
#include "resource/framework/resource/LoadResourceStatus.h"
#include "resource/framework/objectpool/ObjectBase.h"
#include "resource/framework/resource/ResourceObject.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ResourceLoader;

class AssetObject final : public ObjectPool::ObjectBase {
public:
    AssetObject() = default;

    // Taken from the reference pool; `name` is the typed asset key (also the display name). A none
    // resource raises "Resource is invalid.", a none helper "Resource helper is invalid.", a none loader
    // "Resource loader is invalid.".
    static std::shared_ptr<AssetObject> Create(const std::string& name, const std::string& assetName,
                                               const std::type_info* assetType, ResFrameworkObject target,
                                               std::shared_ptr<ResourceObject> resource,
                                               std::shared_ptr<IResourceHelper> resourceHelper,
                                               ResourceLoader* resourceLoader);

    const std::string& AssetName() const { return m_AssetName; }
    const std::type_info* AssetType() const { return m_AssetType; }
    const std::vector<ResFrameworkObject>& subAssets() const { return m_SubAssets; }
    bool IsLoadAsync() const { return m_IsLoadAsync; }
    bool IsAssetLoaded() const { return m_IsAssetLoaded; }
    const std::shared_ptr<ResourceObject>& Resource() const { return m_Resource; }
    const std::vector<std::shared_ptr<AssetObject>>& DependencyAssets() const { return m_DependencyAssets; }
    void SetDependencyAssets(std::vector<std::shared_ptr<AssetObject>> dependencies) {
        m_DependencyAssets = std::move(dependencies);
    }

    bool IsDependencyAssetLoaded() const;
    // Sets the loaded flag once the asset and its direct dependencies are present.
    bool IsLoaded() const override;
    // The resource of this asset and of every asset reachable through the dependencies is loaded.
    bool ResourceIsLoaded() const;

    void OnLoading(bool async);
    void OnLoaded(ResFrameworkObject target, std::vector<ResFrameworkObject> subAssets);
    void OnLoadError();
    // The load of this asset failed: it is no longer loading, and the requests that wait for it as a
    // dependency fail with the reason (until a new load starts).
    void OnLoadFailed(LoadResourceStatus status, std::string message);
    bool LoadFailed() const { return m_LoadFailed; }
    // A load task pins the closure it works on: until the object is loaded, or the task has ended, it is
    // never released under the task, whatever its spawn count, so its dependencies stay whole too.
    void AddLoadPin(int32_t delta) { m_LoadPins += delta; }
    // Changes whenever the object is cleared for reuse.
    uint64_t Use() const { return m_Use; }
    bool IsPinned() const override { return m_LoadPins > 0 && !IsLoaded(); }
    LoadResourceStatus LoadFailedStatus() const { return m_LoadFailedStatus; }
    const std::string& LoadFailedMessage() const { return m_LoadFailedMessage; }
    // A placeholder target now, the real asset on first use (GetRealAsset).
    void SetDelayLoad();
    // The real asset, made now when the object was delayed. Raises "not ready" before the asset is present.
    ResFrameworkObject GetRealAsset();
    // Loads the asset out of its (loaded) resource synchronously.
    void LoadAsset();

    std::string ToString() const override { return "[AssetObject]" + DisplayName(); }
    void Clear() override;
    void OnUnspawn(bool forceRelease) override;
    void Release(bool isShutdown, bool forceRelease, bool unloadAllLoadedObjects) override;

    // Marks of the loader's object-graph walks (in place of per-walk sets).
    uint64_t m_CircleMark = 0;
    uint64_t m_CountMark = 0;
    mutable uint64_t m_VisitMark = 0;
    uint64_t m_LoadMark = 0;

private:
    int32_t m_LoadPins = 0;
    uint64_t m_Use = 0;
    bool m_LoadFailed = false;
    LoadResourceStatus m_LoadFailedStatus = LoadResourceStatus::Success;
    std::string m_LoadFailedMessage;
    std::vector<std::shared_ptr<AssetObject>> m_DependencyAssets;
    std::shared_ptr<ResourceObject> m_Resource;
    std::shared_ptr<IResourceHelper> m_ResourceHelper;
    ResourceLoader* m_ResourceLoader = nullptr;
    std::string m_AssetName;
    const std::type_info* m_AssetType = nullptr;
    std::vector<ResFrameworkObject> m_SubAssets;
    bool m_IsLoadAsync = false;
    bool m_IsAssetLoaded = false;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
