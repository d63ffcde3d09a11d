/*
 * Fills the resource manager's tables from the package version list under the read-only path.
 * InitResources requests the bytes, and the success callback parses them, records which file
 * system holds which resource, adds assets and resources, and then fills the named groups. That
 * order matters, because each pass uses what the one before it recorded. Errors are raised as
 * exceptions, and ResourceInitComplete is called only after the last pass.
 */
#include "resource/framework/resource/ResourceIniter.h"

#include "engine/io/MemoryStream.h"
#include "engine/io/SafeJoin.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceEngine.h"
#include "resource/framework/resource/ResourceManager.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

void ResourceIniter::InitResources(const std::optional<std::string>& currentVariant) {
    // Stored before the load is requested, because the success callback filters resources by it.
    m_CurrentVariant = currentVariant;
    const std::shared_ptr<IResourceHelper>& helper = m_ResourceManager.GetResourceHelper();
    if (!helper) throw ResFrameworkException("Resource helper is invalid.");
    if (m_ResourceManager.ReadOnlyPath().empty()) throw ResFrameworkException("Readonly path is invalid.");
    const std::string path = Utility::Path::GetRemotePath(Utility::Path::GetRegularPath(
        Engine::SafeJoin(m_ResourceManager.ReadOnlyPath(), ResourceManager::RemoteVersionListFileName)));
    // Both callbacks are bound through shared_from_this, so this object must already be owned by a
    // shared_ptr when InitResources is called.
    helper->LoadBytes(path,
                      LoadBytesCallbacks(Engine::MakeDelegate(shared_from_this(), &ResourceIniter::OnLoadPackageVersionListSuccess),
                                         Engine::MakeDelegate(shared_from_this(), &ResourceIniter::OnLoadPackageVersionListFailure)),
                      ResFrameworkUserData());
}

void ResourceIniter::OnLoadPackageVersionListFailure(const std::string& fileUri, const std::string& errorMessage,
                                                     const ResFrameworkUserData&) {
    // The exception passes to whoever invoked the callback, and the completion delegate is not
    // called on this path.
    throw ResFrameworkException(Utility::Text::Format("Package version list '{0}' is invalid, error message is '{1}'.",
                                                      fileUri, errorMessage.empty() ? "<Empty>" : errorMessage));
}

void ResourceIniter::OnLoadPackageVersionListSuccess(const std::string&, const std::vector<uint8_t>& bytes, float,
                                                     const ResFrameworkUserData&) {
    Engine::MemoryStream stream(std::span<const uint8_t>(bytes.data(), bytes.size()));
    const std::shared_ptr<PackageVersionListSerializer>& serializer =
        m_ResourceManager.GetPackageVersionListSerializer();
    if (!serializer) throw ResFrameworkException("Deserialize package version list failure.");
    const PackageVersionList list = serializer->Deserialize(stream);
    // A missing serializer and an invalid list raise the same message. Both checks come before the
    // first change to the manager, so a list refused here leaves its tables as they were.
    if (!list.IsValid()) throw ResFrameworkException("Deserialize package version list failure.");

    const auto& assets = list.GetAssets();
    const auto& resources = list.GetResources();
    m_ResourceManager.SetListVersions(list.ApplicableGameVersion(), list.VariantPrefixUrl(),
                                      list.InternalResourceVersion());
    // The resource count is that of the whole list, before the variant filter, so fewer entries
    // may follow.
    m_ResourceManager.ResetTables(assets.size(), resources.size());

    // The passes below share this one way of building a name, default extension included. The file
    // system lookup finds its entry only if both passes produce an equal key.
    const auto nameOf = [](const PackageVersionList::Resource& resource) {
        return ResourceName(resource.Name(), resource.RawName(), resource.Variant(),
                            resource.Extension().value_or(ResourceManager::DefaultExtension));
    };
    // With 3 entries, indexes 0 to 2 pass while -1 and 3 do not. Callers skip a refused index and
    // carry on with the rest of the list.
    const auto inRange = [](int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; };

    for (const auto& fileSystem : list.GetFileSystems()) {
        for (int32_t index : fileSystem.GetResourceIndexes()) {
            if (!inRange(index, resources.size())) continue;
            const auto& resource = resources[static_cast<size_t>(index)];
            if (!IsCurrentVariant(resource.Variant())) continue;
            // If two file systems list the same resource, the later one wins. A resource listed by
            // none gets an empty file system name in the next pass.
            m_CachedFileSystemNames[nameOf(resource)] = fileSystem.Name();
        }
    }

    // Indexed by position in the list, this marks the resources that reached the manager's table.
    // If resource 2 was filtered out, a group listing 0 and 2 receives only 0.
    std::vector<bool> registered(resources.size(), false);
    for (size_t r = 0; r < resources.size(); ++r) {
        const auto& resource = resources[r];
        if (!IsCurrentVariant(resource.Variant())) continue;
        const ResourceName resourceName = nameOf(resource);
        const auto cached = m_CachedFileSystemNames.find(resourceName);
        const std::string fileSystemName = cached == m_CachedFileSystemNames.end() ? std::string() : cached->second;
        // Both names come from the loaded list, so both are checked as relative paths. The file
        // system name is checked with its extension added, and an empty one is passed over because
        // no such file is involved.
        const bool safe = Engine::IsSafeRelativePath(resourceName.FullName()) &&
                          (fileSystemName.empty() ||
                           Engine::IsSafeRelativePath(fileSystemName + "." + ResourceManager::DefaultExtension));
        for (int32_t assetIndex : resource.GetAssetIndexes()) {
            if (!inRange(assetIndex, assets.size())) continue;
            const auto& asset = assets[static_cast<size_t>(assetIndex)];
            std::vector<std::string> dependencyAssetNames;
            // Dependencies are turned from indexes into names, and bad indexes are dropped: with 4
            // assets, the indexes 1 and 9 yield just the name of asset 1.
            for (int32_t dependencyIndex : asset.GetDependencyAssetIndexes())
                if (inRange(dependencyIndex, assets.size()))
                    dependencyAssetNames.push_back(assets[static_cast<size_t>(dependencyIndex)].Name());
            m_ResourceManager.AddAssetInfo(
                std::make_shared<AssetInfo>(asset.Name(), resourceName, std::move(dependencyAssetNames)));
            m_ResourceManager.AddResourceAsset(resourceName.Name(), asset.Name());
        }
        // The assets have been added by this point. What is skipped is the resource's own entry,
        // its place in the default group and its registered mark, which also keeps it out of the
        // named groups.
        if (!safe) {
            ResourceEngine::LogError("Resource '{0}' in file system '{1}' has a name that leaves its folder.",
                                     resourceName.FullName(), fileSystemName);
            continue;
        }
        m_ResourceManager.AddResourceInfo(std::make_shared<ResourceInfo>(
            resourceName, fileSystemName, static_cast<LoadType>(resource.LoadType()), resource.Length(),
            resource.HashCode(), -1, -1, true, true));
        // The list's single length is given for both the plain and the zip length, so each
        // resource adds equally to both totals.
        m_ResourceManager.GetOrAddResourceGroup(std::string())->AddResource(resourceName, resource.Length(),
                                                                           resource.Length());
        registered[r] = true;
    }

    for (const auto& group : list.GetResourceGroups()) {
        // The group is fetched before its indexes are filtered, so it exists even if none of its
        // resources pass. A group left without names reports itself ready, since 0 of 0 are ready.
        const std::shared_ptr<ResourceGroup> resourceGroup = m_ResourceManager.GetOrAddResourceGroup(group.Name());
        for (int32_t index : group.GetResourceIndexes()) {
            if (!inRange(index, resources.size()) || !registered[static_cast<size_t>(index)]) continue;
            const auto& resource = resources[static_cast<size_t>(index)];
            resourceGroup->AddResource(nameOf(resource), resource.Length(), resource.Length());
        }
    }

    // The names serve this one run; clearing them keeps old entries out of a later one.
    m_CachedFileSystemNames.clear();
    // The manager drops this initialiser from inside the notification.
    const Engine::Delegate<void()> complete = ResourceInitComplete;
    // Calling through the local copy keeps the delegate alive if this object is released during
    // the call. Keep this as the last step, and touch no member after it.
    if (complete) complete();
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
