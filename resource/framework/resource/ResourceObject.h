#pragma once
// ResourceObject: one resource (an asset bundle) as an object of the loader's "Resource Pool". Its spawn
// count is the number of asset objects holding it; the resources it needs and those that need it are
// linked (not counted), so a resource stays while a loaded resource still needs it.
#include <memory>
#include <string>
#include <vector>

#include "resource/framework/resource/IResourceHelper.h"
#include "resource/framework/objectpool/ObjectBase.h"
#include "resource/framework/versionlist/ResourceInfo.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ResourceLoader;

class ResourceObject final : public ObjectPool::ObjectBase {
public:
    ResourceObject() = default;

    // Taken from the reference pool. A none helper raises "Resource helper is invalid.", a none loader
    // "Resource loader is invalid.".
    static std::shared_ptr<ResourceObject> Create(const std::string& name, const std::string& displayName,
                                                  ResFrameworkObject target,
                                                  std::shared_ptr<IResourceHelper> resourceHelper,
                                                  ResourceLoader* resourceLoader);

    const std::shared_ptr<ResourceInfo>& GetResourceInfo() const { return m_ResourceInfo; }
    void SetResourceInfo(std::shared_ptr<ResourceInfo> info) { m_ResourceInfo = std::move(info); }
    bool IsLoadAsync() const { return m_IsLoadAsync; }
    bool IsResourceLoaded() const { return m_IsResourceLoaded; }
    const std::vector<std::shared_ptr<ResourceObject>>& DependencyResources() const { return m_DependencyResources; }
    const std::vector<ResourceObject*>& BeDependencyResources() const { return m_BeDependencyResources; }
    bool IsDependencyResourceLoaded() const;

    // Ignored for this object itself and for one already listed.
    void AddDependencyResource(const std::shared_ptr<ResourceObject>& dependency);

    void OnLoading(bool async);
    void OnLoaded(ResFrameworkObject target);

    std::string ToString() const override { return "[ResourceObject]" + DisplayName(); }
    bool CustomCanReleaseFlag() const override {
        return ObjectBase::CustomCanReleaseFlag() && m_BeDependencyResources.empty();
    }
    void Clear() override;
    std::vector<ObjectBase*> GetBeDependencyResources() const override;
    void Release(bool isShutdown, bool forceRelease, bool unloadAllLoadedObjects) override;

private:
    std::vector<std::shared_ptr<ResourceObject>> m_DependencyResources;
    std::shared_ptr<IResourceHelper> m_ResourceHelper;
    ResourceLoader* m_ResourceLoader = nullptr;
    std::shared_ptr<ResourceInfo> m_ResourceInfo;
    // Those that need this one: links, not owners (each removes itself when it is released).
    std::vector<ResourceObject*> m_BeDependencyResources;
    bool m_IsLoadAsync = false;
    bool m_IsResourceLoaded = false;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
