/*
 * Ties a pooled asset to the resource it is loaded from and to the assets it depends on, and
 * tracks its loading state. A load starts with OnLoading and ends in OnLoaded or OnLoadFailed;
 * SetDelayLoad instead installs a placeholder that GetRealAsset later swaps for the real asset
 * through LoadAsset. When the object is given up, OnUnspawn passes the unspawn on to the
 * dependencies and Release lets go of the resource.
 */
#include "resource/framework/resource/AssetObject.h"

#include "engine/base/Exceptions.h"
#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceEngine.h"
#include "resource/framework/resource/ResourceLoader.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

std::shared_ptr<AssetObject> AssetObject::Create(const std::string& name, const std::string& assetName,
                                                 const std::type_info* assetType, ResFrameworkObject target,
                                                 std::shared_ptr<ResourceObject> resource,
                                                 std::shared_ptr<IResourceHelper> resourceHelper,
                                                 ResourceLoader* resourceLoader) {
    // The arguments are checked before Acquire, so a throw leaves no half-filled object taken from
    // the reference pool. The target is not checked and may be empty.
    if (!resource) throw ResFrameworkException("Resource is invalid.");
    if (!resourceHelper) throw ResFrameworkException("Resource helper is invalid.");
    if (resourceLoader == nullptr) throw ResFrameworkException("Resource loader is invalid.");
    auto assetObject = ReferencePool::Acquire<AssetObject>();
    assetObject->Initialize(name, name, std::move(target));
    assetObject->m_AssetName = assetName;
    assetObject->m_AssetType = assetType;
    assetObject->m_Resource = std::move(resource);
    assetObject->m_ResourceHelper = std::move(resourceHelper);
    assetObject->m_ResourceLoader = resourceLoader;
    return assetObject;
}

bool AssetObject::IsDependencyAssetLoaded() const {
    for (const auto& dependency : m_DependencyAssets)
        if (!dependency->IsAssetLoaded()) return false;
    return true;
}

bool AssetObject::IsLoaded() const {
    // The loaded flag is worked out on demand: the first query that finds this asset and its
    // dependencies loaded stores true, and later queries skip the walk.
    if (!ObjectBase::IsLoaded() && m_IsAssetLoaded && IsDependencyAssetLoaded())
        const_cast<AssetObject*>(this)->ObjectBase::SetIsLoaded(true);
    return ObjectBase::IsLoaded();
}

bool AssetObject::ResourceIsLoaded() const {
    if (m_ResourceLoader == nullptr) return m_Resource && m_Resource->IsResourceLoaded();
    return m_ResourceLoader->ClosureResourcesLoaded(*this);
}

void AssetObject::OnLoading(bool async) {
    m_LoadFailed = false;
    m_LoadFailedMessage.clear();
    SetIsLoaded(false);
    SetIsLoading(true);
    m_IsLoadAsync = async;
    // Must come before the target is cleared below: the test needs the old target, and without it
    // the pool would not be told of the change.
    if (m_ResourceLoader != nullptr && m_ResourceLoader->AssetPool() && Target())
        m_ResourceLoader->AssetPool()->SetTarget(Unowned(this), ResFrameworkObject());
    SetTarget(ResFrameworkObject());
}

void AssetObject::OnLoaded(ResFrameworkObject target, std::vector<ResFrameworkObject> subAssets) {
    if (m_ResourceLoader != nullptr && m_ResourceLoader->AssetPool())
        m_ResourceLoader->AssetPool()->SetTarget(Unowned(this), target);
    SetTarget(target);
    m_SubAssets = std::move(subAssets);
    SetIsLoading(false);
    m_IsAssetLoaded = true;
    if (ResourceEngine::IsSpriteAtlas(target)) ResourceEngine::RegisterSpriteAtlas(target);
}

void AssetObject::OnLoadError() {
    SetIsLoading(false);
    SetIsLoaded(false);
}

void AssetObject::OnLoadFailed(LoadResourceStatus status, std::string message) {
    OnLoadError();
    m_LoadFailed = true;
    // The status has meaning only while m_LoadFailed is true, as OnLoading resets the flag and the
    // message but not the status.
    m_LoadFailedStatus = status;
    m_LoadFailedMessage = std::move(message);
}

void AssetObject::SetDelayLoad() {
    if (IsLoaded()) return;
    SetIsDelayCreate(true);
    // The placeholder goes through the normal path, so m_IsAssetLoaded becomes true and
    // GetRealAsset no longer throws "not ready".
    OnLoaded(ResourceEngine::CreatePlaceholder(), {});
}

ResFrameworkObject AssetObject::GetRealAsset() {
    if (!m_IsAssetLoaded) throw Engine::Exception("not ready");
    if (IsDelayCreate()) LoadAsset();
    return Target();
}

void AssetObject::LoadAsset() {
    if (!ResourceIsLoaded())
        throw ResFrameworkException("Can't load asset '" + m_AssetName + "', resource not loaded");
    const ResFrameworkObject& bundle = m_Resource->Target();
    ResFrameworkObject target;
    std::vector<ResFrameworkObject> subAssets;
    if (ResourceEngine::IsStreamedSceneAssetBundle(bundle)) {
        // Assets cannot be loaded from a streamed scene bundle, so a placeholder serves as both
        // the target and the sole sub-asset.
        target = ResourceEngine::CreatePlaceholder();
        subAssets.push_back(target);
    } else {
        target = ResourceEngine::LoadAsset(bundle, m_AssetName, m_AssetType);
        for (ResFrameworkObject& sub : ResourceEngine::LoadAssetWithSubAssets(bundle, m_AssetName, m_AssetType))
            if (sub) subAssets.push_back(std::move(sub));
    }
    // Cleared only after the loading calls, so if one throws, the object stays delayed and the
    // next GetRealAsset tries again.
    SetIsDelayCreate(false);
    OnLoaded(std::move(target), std::move(subAssets));
}

void AssetObject::Clear() {
    ObjectBase::Clear();
    m_DependencyAssets.clear();
    m_Resource = nullptr;
    m_ResourceHelper = nullptr;
    m_ResourceLoader = nullptr;
    m_AssetName.clear();
    m_AssetType = nullptr;
    m_SubAssets.clear();
    m_IsLoadAsync = false;
    SetIsLoading(false);
    SetIsLoaded(false);
    m_IsAssetLoaded = false;
    m_LoadPins = 0;
    // Counts up where the other fields are reset, so a value noted before this Clear no longer
    // matches.
    ++m_Use;
    m_LoadFailed = false;
    m_LoadFailedStatus = LoadResourceStatus::Success;
    m_LoadFailedMessage.clear();
    SetIsDelayCreate(false);  // a reused object must not come back delayed
    m_CircleMark = m_CountMark = m_VisitMark = m_LoadMark = 0;
}

void AssetObject::OnUnspawn(bool forceRelease) {
    if (m_ResourceLoader != nullptr) {
        for (const auto& dependency : m_DependencyAssets)
            if (dependency && !dependency->AssetName().empty())
                m_ResourceLoader->UnspawnAssetObject(dependency, forceRelease);
    }
    ObjectBase::OnUnspawn(forceRelease);
}

void AssetObject::Release(bool isShutdown, bool forceRelease, bool unloadAllLoadedObjects) {
    // On shutdown the resource is not unspawned from here. m_Resource itself stays set until
    // Clear.
    if (isShutdown || m_ResourceLoader == nullptr || !m_Resource) return;
    m_ResourceLoader->UnspawnResourceObject(m_Resource, forceRelease, unloadAllLoadedObjects);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
