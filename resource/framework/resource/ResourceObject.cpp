/*
 * Keeps the links between resources that need one another and moves each through loading, loaded
 * and released. Every link is stored on both sides: an owning pointer to the dependency and a
 * plain pointer back to the dependent. Loading and loaded states change the target in the loader's
 * pool as well as in the object itself. Release must run before Clear, because only Release takes
 * this object out of its dependencies' lists.
 */
#include "resource/framework/resource/ResourceObject.h"

#include <algorithm>

#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceEngine.h"
#include "resource/framework/resource/ResourceLoader.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

std::shared_ptr<ResourceObject> ResourceObject::Create(const std::string& name, const std::string& displayName,
                                                       ResFrameworkObject target,
                                                       std::shared_ptr<IResourceHelper> resourceHelper,
                                                       ResourceLoader* resourceLoader) {
    // Both checks come before Acquire, so a refused call takes nothing from the reference pool.
    if (!resourceHelper) throw ResFrameworkException("Resource helper is invalid.");
    if (resourceLoader == nullptr) throw ResFrameworkException("Resource loader is invalid.");
    auto resourceObject = ReferencePool::Acquire<ResourceObject>();
    resourceObject->Initialize(name, displayName, std::move(target));
    resourceObject->m_ResourceHelper = std::move(resourceHelper);
    resourceObject->m_ResourceLoader = resourceLoader;
    return resourceObject;
}

bool ResourceObject::IsDependencyResourceLoaded() const {
    // Looks at direct dependencies only, not at theirs. With none listed the answer is true.
    for (const auto& dependency : m_DependencyResources)
        if (!dependency->IsResourceLoaded()) return false;
    return true;
}

void ResourceObject::AddDependencyResource(const std::shared_ptr<ResourceObject>& dependency) {
    if (!dependency || dependency.get() == this) return;
    if (std::find(m_DependencyResources.begin(), m_DependencyResources.end(), dependency) !=
        m_DependencyResources.end())
        return;
    auto& dependents = dependency->m_BeDependencyResources;
    if (std::find(dependents.begin(), dependents.end(), this) == dependents.end()) dependents.push_back(this);
    m_DependencyResources.push_back(dependency);
}

void ResourceObject::OnLoading(bool async) {
    m_IsResourceLoaded = false;
    SetIsLoaded(false);
    SetIsLoading(true);
    m_IsLoadAsync = async;
    // The pool comes before the object's own SetTarget: clearing the object first would make
    // Target() empty and skip this call.
    if (m_ResourceLoader != nullptr && m_ResourceLoader->ResourcePool() && Target())
        m_ResourceLoader->ResourcePool()->SetTarget(
            Unowned(this), ResFrameworkObject());
    SetTarget(ResFrameworkObject());
}

void ResourceObject::OnLoaded(ResFrameworkObject target) {
    if (m_IsResourceLoaded) ResourceEngine::EngineWarning("Resource already loaded " + DisplayName());
    // Passes a copy, since the move below leaves target unusable.
    if (m_ResourceLoader != nullptr && m_ResourceLoader->ResourcePool())
        m_ResourceLoader->ResourcePool()->SetTarget(
            Unowned(this), target);
    SetTarget(std::move(target));
    SetIsLoading(false);
    m_IsResourceLoaded = true;
}

void ResourceObject::Clear() {
    ObjectBase::Clear();
    // Drops only this side of the links, so dependencies not yet unlinked by Release would keep a
    // dangling pointer here.
    m_DependencyResources.clear();
    m_BeDependencyResources.clear();
    m_ResourceHelper = nullptr;
    m_ResourceLoader = nullptr;
    m_ResourceInfo = nullptr;
    m_IsLoadAsync = false;
    m_IsResourceLoaded = false;
}

std::vector<ObjectPool::ObjectBase*> ResourceObject::GetBeDependencyResources() const {
    return std::vector<ObjectBase*>(m_BeDependencyResources.begin(), m_BeDependencyResources.end());
}

void ResourceObject::Release(bool isShutdown, bool forceRelease, bool unloadAllLoadedObjects) {
    (void)isShutdown;
    for (const auto& dependency : m_DependencyResources) {
        auto& dependents = dependency->m_BeDependencyResources;
        dependents.erase(std::remove(dependents.begin(), dependents.end(), this), dependents.end());
        // Tested after the erase, because a resource with dependents cannot be released. If A and
        // C both need B, releasing A leaves one dependent and B stays; a forced release of C then
        // empties the list and B is tried too.
        if (forceRelease && dependents.empty() && m_ResourceLoader != nullptr && m_ResourceLoader->ResourcePool())
            m_ResourceLoader->ResourcePool()->TryReleaseObject(dependency);
    }
    if (ResourceEngine::IsAssetBundle(Target())) ResourceEngine::UnloadAssetBundle(Target(), unloadAllLoadedObjects);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
