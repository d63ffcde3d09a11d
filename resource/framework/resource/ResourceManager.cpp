/*
 * Keeps the tables of assets, resources and resource groups, and hands loading, unloading,
 * initialising, checking and updating to helper objects it holds. Setup has an order: resource
 * mode, paths, resource helper and decrypt callback come first, then the load agents, whose
 * presence locks the paths, helper and callback. InitResources or CheckResources then fixes the
 * variant before any lookup translates names with it. Requests are checked for empty names here
 * and passed to the loader, while the updater is optional and tested before each use. The
 * readiness flags, the read-write list and the file system caches are shared state, and the
 * read-write list is touched only under its own lock.
 */
#include "resource/framework/resource/ResourceManager.h"

#include <chrono>
#include <cstdlib>

#include "engine/base/Exceptions.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/SafeJoin.h"
#include "resource/framework/resource/LoadResourceAgent.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceEngine.h"
#include "resource/framework/resource/ResourceIniter.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

TRAVOK_RES_FRAMEWORK_MODULE(ResourceManager, "Travok.Managers.ResourceManagerV2.Framework.Resource.ResourceManager");

namespace {
// Never returns, so callers can test a pointer, call this and go on to use the pointer without an
// extra branch or return.
[[noreturn]] void Fail(const std::string& message) { throw ResFrameworkException(message); }

// The folder's path joined with a name from a list; empty when the name would leave the folder.
std::string JoinUnder(const std::string& folder, const std::string& relative) {
    // The check runs before the join, so a refused name never becomes a path. Callers have to test
    // the result for empty: GetFileSystem turns it into an error, CloseFileSystem and
    // OnLocalVersionsKnown skip their work.
    if (!Engine::IsSafeRelativePath(relative)) return std::string();
    return Utility::Path::GetRegularPath(Engine::SafeJoin(folder, relative));
}
}  // namespace

// The loader receives a reference to this manager, so it must not outlive it. It exists from
// construction on, which is why the methods below use it without a null test, unlike the updater,
// initialiser and checker.
ResourceManager::ResourceManager() : m_ResourceLoader(std::make_unique<ResourceLoader>(*this)) {}

// Does not call Shutdown. The ordered teardown happens only if the owner calls Shutdown before
// letting the manager go.
ResourceManager::~ResourceManager() = default;

// The table does not exist until the first list is loaded or an entry is added, and a missing
// table counts as 0.
int32_t ResourceManager::AssetCount() const { return m_AssetInfos ? static_cast<int32_t>(m_AssetInfos->size()) : 0; }

int32_t ResourceManager::ResourceCount() const {
    return m_ResourceInfos ? static_cast<int32_t>(m_ResourceInfos->size()) : 0;
}

// ---- updater-backed properties --------------------------------------------------------------------------

int32_t ResourceManager::GenerateReadWriteVersionListLength() const {
    // The getters in this group answer 0, an empty string or null while there is no updater, so
    // they can be polled at any time. The setters throw instead, because there would be nowhere to
    // keep the value.
    return m_ResourceUpdater ? m_ResourceUpdater->GenerateReadWriteVersionListLength() : 0;
}
void ResourceManager::SetGenerateReadWriteVersionListLength(int32_t value) {
    if (!m_ResourceUpdater) Fail("You can not use GenerateReadWriteVersionListLength at this time.");
    m_ResourceUpdater->SetGenerateReadWriteVersionListLength(value);
}
int32_t ResourceManager::UpdateRetryCount() const { return m_ResourceUpdater ? m_ResourceUpdater->UpdateRetryCount() : 0; }
void ResourceManager::SetUpdateRetryCount(int32_t value) {
    if (!m_ResourceUpdater) Fail("You can not use UpdateRetryCount at this time.");
    m_ResourceUpdater->SetUpdateRetryCount(value);
}
std::string ResourceManager::ApplyingResourcePackPath() const {
    return m_ResourceUpdater ? m_ResourceUpdater->ApplyingResourcePackPath() : std::string();
}
int32_t ResourceManager::ApplyWaitingCount() const { return m_ResourceUpdater ? m_ResourceUpdater->ApplyWaitingCount() : 0; }
std::shared_ptr<IResourceGroup> ResourceManager::UpdatingResourceGroup() const {
    return m_ResourceUpdater ? m_ResourceUpdater->UpdatingResourceGroup() : nullptr;
}
int32_t ResourceManager::UpdateWaitingCount() const {
    return m_ResourceUpdater ? m_ResourceUpdater->UpdateWaitingCount() : 0;
}
int32_t ResourceManager::UpdateCandidateCount() const {
    return m_ResourceUpdater ? m_ResourceUpdater->UpdateCandidateCount() : 0;
}
int32_t ResourceManager::UpdatingCount() const { return m_ResourceUpdater ? m_ResourceUpdater->UpdatingCount() : 0; }

// ---- module ---------------------------------------------------------------------------------------------

void ResourceManager::Update(float elapseSeconds, float realElapseSeconds) {
    // The updater runs first, so a resource it marks ready in this tick is already ready when the
    // loader takes its turn.
    if (m_ResourceUpdater) m_ResourceUpdater->Update(elapseSeconds, realElapseSeconds);
    m_ResourceLoader->Update(elapseSeconds, realElapseSeconds);
}

// Stops the helpers that fill or change the tables before the tables are emptied. The loader is
// shut down but kept, and the tables are cleared rather than dropped, so later lookups find
// nothing instead of meeting a null pointer.
void ResourceManager::Shutdown() {
    if (m_ResourceIniter) {
        m_ResourceIniter->Shutdown();
        m_ResourceIniter = nullptr;
    }
    if (m_ResourceChecker) {
        m_ResourceChecker->Shutdown();
        m_ResourceChecker = nullptr;
    }
    if (m_ResourceUpdater) {
        m_ResourceUpdater->Shutdown();
        m_ResourceUpdater = nullptr;
    }
    if (m_ReadWriteResourceInfos) {
        // The read-write list is guarded by its own mutex, which the updater also takes when it
        // writes the list, so clearing it needs the lock too.
        std::lock_guard<std::mutex> lock(m_ReadWriteResourceInfos->Lock);
        m_ReadWriteResourceInfos->Infos.clear();
    }
    m_ResourceLoader->Shutdown();
    if (m_AssetInfos) m_AssetInfos->clear();
    if (m_ResourceInfos) m_ResourceInfos->clear();
    if (m_ResourceAssets) m_ResourceAssets->clear();
    m_ResourceGroups.clear();
}

// ---- configuration --------------------------------------------------------------------------------------

void ResourceManager::RequireNoAgents(const char* message) const {
    // AddLoadResourceAgentHelper hands the paths, the helper and the decrypt callback to the
    // loader with each agent. Changing one of them afterwards would leave existing agents with the
    // old value and new ones with another, so the setters refuse as soon as one agent exists.
    if (m_ResourceLoader->TotalAgentCount() >= 1) Fail(message);
}

void ResourceManager::SetReadOnlyPath(const std::string& readOnlyPath) {
    if (readOnlyPath.empty()) Fail("Readonly path is invalid.");
    RequireNoAgents("You must set readonly path before add load resource agent helper.");
    m_ReadOnlyPath = readOnlyPath;
}

// Besides the agents, GetFileSystem and the version probe build their paths from this folder, and
// it is where fetched copies are expected.
void ResourceManager::SetReadWritePath(const std::string& readWritePath) {
    if (readWritePath.empty()) Fail("Read-write path is invalid.");
    RequireNoAgents("You must set read-write path before add load resource agent helper.");
    m_ReadWritePath = readWritePath;
}

// The mode can be chosen once. Setting the same mode again returns before anything is created, so
// the serializers and the initialiser are not replaced; going from one mode to another throws.
void ResourceManager::SetResourceMode(ResourceMode resourceMode) {
    if (resourceMode == ResourceMode::Unspecified) Fail("Resource mode is invalid.");
    if (m_ResourceMode == resourceMode) return;
    if (m_ResourceMode != ResourceMode::Unspecified) Fail("You can not change resource mode at this time.");
    m_ResourceMode = resourceMode;
    if (resourceMode == ResourceMode::Package) {
        m_PackageVersionListSerializer = std::make_shared<PackageVersionListSerializer>();
        m_ResourceIniter = std::make_shared<ResourceIniter>(*this);
        // The initialiser reports its end through this delegate, which leads to
        // OnIniterResourceInitComplete, where it is detached and released.
        m_ResourceIniter->ResourceInitComplete = Engine::MakeDelegate(this, &ResourceManager::OnIniterResourceInitComplete);
    } else {
        m_UpdatableVersionListSerializer = std::make_shared<UpdatableVersionListSerializer>();
        m_ReadOnlyVersionListSerializer = std::make_shared<ReadOnlyVersionListSerializer>();
        m_ReadWriteVersionListSerializer = std::make_shared<ReadWriteVersionListSerializer>();
        m_ResourcePackVersionListSerializer = std::make_shared<ResourcePackVersionListSerializer>();
        m_PackageVersionListSerializer = std::make_shared<PackageVersionListSerializer>();
    }
}

// An unset variant is allowed and is treated as empty text by TranslateToVariant. Once
// InitResources or CheckResources has started, the value is refused, because the tables are then
// being built for the variant passed to them.
void ResourceManager::SetCurrentVariant(const std::optional<std::string>& currentVariant) {
    if (m_RefuseSetCurrentVariant) Fail("You can net set current variant at this time.");
    m_CurrentVariant = currentVariant;
}

// The manager is kept here for ForceRelease and also passed to the loader, so both work on the
// same pools.
void ResourceManager::SetObjectPoolManager(std::shared_ptr<ObjectPool::IObjectPoolManager> objectPoolManager) {
    if (!objectPoolManager) Fail("Object pool manager is invalid.");
    m_objectPoolManager = std::move(objectPoolManager);
    m_ResourceLoader->SetObjectPoolManager(m_objectPoolManager);
}

void ResourceManager::SetFileSystemManager(std::shared_ptr<FileSystem::IFileSystemManager> fileSystemManager) {
    if (!fileSystemManager) Fail("File system manager is invalid.");
    m_FileSystemManager = std::move(fileSystemManager);
}

// An empty callback is accepted, unlike the helper and the managers, which must not be null.
void ResourceManager::SetDecryptResourceCallback(DecryptResourceCallback decryptResourceCallback) {
    RequireNoAgents("You must set decrypt resource callback before add load resource agent helper.");
    m_DecryptResourceCallback = std::move(decryptResourceCallback);
}

void ResourceManager::SetResourceHelper(std::shared_ptr<IResourceHelper> resourceHelper) {
    if (!resourceHelper) Fail("Resource helper is invalid.");
    RequireNoAgents("You must set resource helper before add load resource agent helper.");
    m_ResourceHelper = std::move(resourceHelper);
}

// Needs the helper and both paths beforehand, since they are passed on at this moment. A decrypt
// callback set before this call goes along as well.
void ResourceManager::AddLoadResourceAgentHelper(std::shared_ptr<ILoadResourceAgentHelper> loadResourceAgentHelper) {
    if (!m_ResourceHelper) Fail("Resource helper is invalid.");
    if (m_ReadOnlyPath.empty()) Fail("Readonly path is invalid.");
    if (m_ReadWritePath.empty()) Fail("Read-write path is invalid.");
    m_ResourceLoader->AddLoadResourceAgentHelper(std::move(loadResourceAgentHelper), m_ResourceHelper, m_ReadOnlyPath,
                                                 m_ReadWritePath, m_DecryptResourceCallback);
}

// ---- initialisation and check ---------------------------------------------------------------------------

void ResourceManager::InitResources(InitResourcesCompleteCallback initResourcesCompleteCallback) {
    // The checks go from the argument to the mode to the initialiser, so the message names the
    // first thing that is missing. After a completed run the initialiser is gone, and a second
    // call ends at the last check.
    if (!initResourcesCompleteCallback) Fail("Init resources complete callback is invalid.");
    if (m_ResourceMode == ResourceMode::Unspecified) Fail("You must set resource mode first.");
    if (m_ResourceMode != ResourceMode::Package) Fail("You can not use InitResources without package resource mode.");
    if (!m_ResourceIniter) Fail("You can not use InitResources at this time.");
    // The callback and the variant lock must be in place before the start, because completion can
    // arrive while InitResources is still running.
    m_InitResourcesCompleteCallback = std::move(initResourcesCompleteCallback);
    m_RefuseSetCurrentVariant = true;
    // The initialiser may finish (and drop itself) within the call.
    const std::shared_ptr<ResourceIniter> initer = m_ResourceIniter;
    initer->InitResources(m_CurrentVariant);
}

// Detaches and releases the initialiser before telling the caller, so that the callback already
// sees the manager in its finished state.
void ResourceManager::OnIniterResourceInitComplete() {
    if (m_ResourceIniter) {
        m_ResourceIniter->ResourceInitComplete = nullptr;
        m_ResourceIniter->Shutdown();
        m_ResourceIniter = nullptr;
    }
    // The callback is moved to a local and the member cleared before the call. Code run by the
    // callback can then store a new one without it being overwritten on return, and the same
    // completion is not reported twice. The explicit null is needed because a moved-from function
    // object need not be empty.
    InitResourcesCompleteCallback callback = std::move(m_InitResourcesCompleteCallback);
    m_InitResourcesCompleteCallback = nullptr;
    if (callback) callback();
}

// The counterpart of InitResources for the modes other than Package, with the same order of
// checks. The variant is locked and the callback stored before the checker starts.
void ResourceManager::CheckResources(bool ignoreOtherVariant,
                                     CheckResourcesCompleteCallback checkResourcesCompleteCallback) {
    if (!checkResourcesCompleteCallback) Fail("Check resources complete callback is invalid.");
    if (m_ResourceMode == ResourceMode::Unspecified) Fail("You must set resource mode first.");
    if (m_ResourceMode == ResourceMode::Package) Fail("You can not use CheckResources without updatable resource mode.");
    if (!m_ResourceChecker) Fail("You can not use CheckResources at this time.");
    m_RefuseSetCurrentVariant = true;
    m_CheckResourcesCompleteCallback = std::move(checkResourcesCompleteCallback);
    // The local copy keeps the checker alive until its method returns, even if the member is reset
    // during the call.
    const std::shared_ptr<IResourceChecker> checker = m_ResourceChecker;
    checker->CheckResources(m_CurrentVariant, ignoreOtherVariant);
}

// ---- names and tables -----------------------------------------------------------------------------------

void ResourceManager::FixName(const std::string& name, std::string& result) {
    // Lowers only the letters A to Z, independent of locale, and leaves other bytes, including
    // those of UTF-8 characters, as they are. For example \"UI/Main.Prefab\" becomes
    // \"ui/main.prefab\". The length does not change, and assigning into a caller's string lets
    // its buffer be reused.
    result.assign(name);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string ResourceManager::FixName(const std::string& name) {
    std::string result;
    FixName(name, result);
    return result;
}

// A name that is already in the table is returned unchanged, so an exact entry wins over a
// variant. Otherwise the result is prefix, variant, slash and name in lower case: with prefix
// \"res/\" and variant \"HD\", \"ui/a.png\" gives \"res/hd/ui/a.png\". The result is not checked
// against the table; GetAssetInfo does that.
std::string ResourceManager::TranslateToVariant(const std::string& assetName) const {
    if (m_AssetInfos && m_AssetInfos->count(assetName) != 0) return assetName;
    std::string translated = Utility::Text::Format("{0}{1}/{2}", m_variantPrefixUrl,
                                                   m_CurrentVariant ? *m_CurrentVariant : std::string(), assetName);
    return translated.empty() ? translated : FixName(translated);
}

// Without a type, or with the base object type, the plain name is used. Otherwise the short type
// name becomes part of the result, so one asset asked for as two different types gets two
// different names.
std::string ResourceManager::GetAssetFullName(const std::string& assetName, const std::type_info* assetType) {
    if (assetType == nullptr || ResourceEngine::IsBaseObjectType(assetType)) return assetName;
    return Utility::Text::Format(typeprefix, ShortTypeName(*assetType), assetName);
}

// Looks for the exact name first and then for its variant form. An empty name throws, but a
// missing table, an uninitialised manager or an unknown name is logged and gives null, so callers
// have to test the result.
std::shared_ptr<AssetInfo> ResourceManager::GetAssetInfo(const std::string& assetName) {
    if (assetName.empty()) Fail("Asset name is invalid.");
    // At the first capital letter the call starts over with the lowered name. That name has no
    // capitals left, so this happens at most once, and names already in lower case are not copied.
    for (const char c : assetName)
        if (c >= 'A' && c <= 'Z') return GetAssetInfo(FixName(assetName));
    if (!m_AssetInfos) {
        ResourceEngine::EngineError("ResourceManager not initialized. AssetInfos null");
        return nullptr;
    }
    if (!m_Initializated) {
        ResourceEngine::EngineError("ResourceManager not initialized");
        return nullptr;
    }
    auto it = m_AssetInfos->find(assetName);
    if (it != m_AssetInfos->end()) return it->second;
    const std::string translated = TranslateToVariant(assetName);
    it = m_AssetInfos->find(translated);
    if (it != m_AssetInfos->end()) return it->second;
    ResourceEngine::EngineWarning("not found asset name:  " + assetName + " > " + translated);
    return nullptr;
}

// Gives null both when there is no table yet and when the name is unknown. It logs nothing, so it
// suits probing, as IsResourceReady does.
std::shared_ptr<ResourceInfo> ResourceManager::GetResourceInfo(const ResourceName& resourceName) const {
    if (!m_ResourceInfos) return nullptr;
    auto it = m_ResourceInfos->find(resourceName);
    return it == m_ResourceInfos->end() ? nullptr : it->second;
}

bool ResourceManager::IsResourceReady(const ResourceName& resourceName) const {
    const std::shared_ptr<ResourceInfo> info = GetResourceInfo(resourceName);
    return info && info->Ready();
}

// Starts a new set of tables before a list is read; the two counts only reserve space and do not
// limit the size. Holders of the old shared tables keep the old contents.
void ResourceManager::ResetTables(size_t assetCount, size_t resourceCount) {
    m_ResourceAssets = std::make_shared<std::unordered_map<std::string, std::vector<std::string>>>();
    m_ResourceAssets->reserve(resourceCount);
    m_AssetInfos = std::make_shared<std::unordered_map<std::string, std::shared_ptr<AssetInfo>>>();
    m_AssetInfos->reserve(assetCount);
    m_ResourceInfos = std::make_shared<ResourceInfoTable>();
    m_ResourceInfos->reserve(resourceCount);
    // Groups hold a pointer to the resource table they were made with, so the old ones must go
    // when that table is replaced. The new table has to be assigned before the next line, which
    // makes the group with the empty name on top of it.
    m_ResourceGroups.clear();
    GetOrAddResourceGroup(std::string());
}

// Names should already be in lower case, because GetAssetInfo lowers what it is asked for before
// searching. A repeated name replaces the earlier entry.
void ResourceManager::AddAssetInfo(std::shared_ptr<AssetInfo> assetInfo) {
    if (!m_AssetInfos) ResetTables(0, 0);
    // The key points into the info, which the table keeps alive: no copy of the name is needed.
    const std::string& name = assetInfo->AssetName();
    (*m_AssetInfos)[name] = std::move(assetInfo);
}

void ResourceManager::AddResourceInfo(std::shared_ptr<ResourceInfo> resourceInfo) {
    if (!m_ResourceInfos) ResetTables(0, 0);
    // The name is copied out while the pointer still owns the info, since the pointer is moved
    // into the table afterwards. Adding the same name again replaces the earlier info.
    const ResourceName name = resourceInfo->GetResourceName();
    (*m_ResourceInfos)[name] = std::move(resourceInfo);
}

// The key is stored as given, while GetResourceAllAssets searches with a lowered name, so the
// resource name must be in lower case to be found. Assets keep the order in which they were added,
// and duplicates are kept.
void ResourceManager::AddResourceAsset(const std::string& resourceName, const std::string& assetName) {
    if (!m_ResourceAssets) ResetTables(0, 0);
    (*m_ResourceAssets)[resourceName].push_back(assetName);
}

// The prefix takes effect at once in TranslateToVariant. The internal version is also written by
// OnLocalVersionsKnown, so whichever of the two runs last decides it.
void ResourceManager::SetListVersions(const std::string& applicableGameVersion, const std::string& variantPrefixUrl,
                                      const std::string& internalResourceVersion) {
    m_ApplicableGameVersion = applicableGameVersion;
    m_variantPrefixUrl = variantPrefixUrl;
    m_InternalResourceVersion = internalResourceVersion;
}

// Returns a copy, so the caller may keep or change it while the table is reset. An unknown
// resource gives an empty list, the same as a missing table.
std::vector<std::string> ResourceManager::GetResourceAllAssets(const std::string& resourceName) {
    if (!m_ResourceAssets) return {};
    auto it = m_ResourceAssets->find(FixName(resourceName));
    return it == m_ResourceAssets->end() ? std::vector<std::string>() : it->second;
}

bool ResourceManager::HasResourceGroup(const std::string& resourceGroupName) const {
    return m_ResourceGroups.contains(resourceGroupName);
}

std::shared_ptr<IResourceGroup> ResourceManager::GetResourceGroup(const std::string& resourceGroupName) const {
    const auto* group = m_ResourceGroups.get(resourceGroupName);
    return group ? *group : nullptr;
}

// Returns the existing group if there is one, so repeated calls with a name share one object.
std::shared_ptr<ResourceGroup> ResourceManager::GetOrAddResourceGroup(const std::string& resourceGroupName) {
    if (auto* group = m_ResourceGroups.get(resourceGroupName)) return *group;
    // The group keeps the table pointer it is given here, so a table must exist first. Resources
    // added to that table later are visible to the group without further work.
    if (!m_ResourceInfos) m_ResourceInfos = std::make_shared<ResourceInfoTable>();
    auto group = std::make_shared<ResourceGroup>(resourceGroupName, m_ResourceInfos);
    m_ResourceGroups.set(resourceGroupName, group);
    return group;
}

// ---- assets ---------------------------------------------------------------------------------------------

void ResourceManager::CheckAssetName(const std::string& assetName) const {
    if (assetName.empty()) Fail("Asset name is invalid.");
}

// Lowers the name before asking the loader, whereas the load methods below pass it on as the
// caller wrote it.
HasAssetResult ResourceManager::HasAsset(const std::string& assetName) {
    CheckAssetName(assetName);
    return m_ResourceLoader->HasAsset(FixName(assetName));
}

// Differs from LoadAssetRapid only in the last argument, false here and true there. Type,
// priority, callbacks and user data take the same path to the loader.
void ResourceManager::LoadAsset(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                                const LoadAssetCallbacks& loadAssetCallbacks, const ResFrameworkUserData& userData) {
    CheckAssetName(assetName);
    m_ResourceLoader->LoadAsset(assetName, assetType, priority, loadAssetCallbacks, userData, false);
}

void ResourceManager::LoadAssetRapid(const std::string& assetName, const std::type_info* assetType, int32_t priority,
                                     const LoadAssetCallbacks& loadAssetCallbacks,
                                     const ResFrameworkUserData& userData) {
    CheckAssetName(assetName);
    m_ResourceLoader->LoadAsset(assetName, assetType, priority, loadAssetCallbacks, userData, true);
}

ResFrameworkObject ResourceManager::LoadAssetImmediate(const std::string& assetName, const std::type_info* assetType) {
    return m_ResourceLoader->LoadAssetImmediate(assetName, assetType);
}

// The returned pointer refers to a list inside the pooled asset object and is not owned by the
// caller, so it must not be used after that object is released. Null means that the asset pool is
// not there yet or does not know the asset.
const std::vector<ResFrameworkObject>* ResourceManager::GetPackageSubAsset(const ResFrameworkObject& asset) {
    if (!asset) Fail("Asset is invalid.");
    const std::shared_ptr<AssetObject> assetObject =
        m_ResourceLoader->AssetPool() ? m_ResourceLoader->PeekAssetObject(asset) : nullptr;
    return assetObject ? &assetObject->subAssets() : nullptr;
}

// A null asset is a caller's error and throws, but unloading on a manager that is not initialised
// is only logged and ignored.
void ResourceManager::UnloadAsset(const ResFrameworkObject& asset) {
    if (!asset) Fail("Asset is invalid.");
    if (!m_Initializated) {
        ResourceEngine::EngineError("[UnloadAsset]ResourceManager not initialized.");
        return;
    }
    m_ResourceLoader->UnloadAsset(asset);
}

void ResourceManager::UnloadAsset(const std::string& assetName, const std::type_info* assetType) {
    if (assetName.empty()) Fail("assetName is invalid.");
    m_ResourceLoader->UnloadAssetByName(assetName, assetType, false);
}

// Exceptions from the loader are logged and end here, so a failed release does not reach the
// caller. The null test lies outside the try block and still throws.
void ResourceManager::UnloadAssetImmediately(const ResFrameworkObject& asset) {
    if (!asset) Fail("Asset is invalid.");
    if (!m_Initializated) {
        ResourceEngine::EngineError("[UnloadAsset]ResourceManager not initialized.");
        return;
    }
    try {
        m_ResourceLoader->UnloadAssetImmediately(asset);
    } catch (const std::exception& e) {
        ResourceEngine::EngineError(Utility::Text::Format("[UnloadAsset]Exception occurred: {0}", e.what()));
    }
}

// Uses the same loader method as UnloadAsset by name; only the last argument, true instead of
// false, asks for the immediate form. Exceptions are not caught here, unlike in the overload that
// takes an asset.
void ResourceManager::UnloadAssetImmediately(const std::string& assetName, const std::type_info* assetType) {
    if (assetName.empty()) Fail("assetName is invalid.");
    m_ResourceLoader->UnloadAssetByName(assetName, assetType, true);
}

void ResourceManager::UnloadResource(const ResFrameworkObject& asset, bool forceRelease) {
    m_ResourceLoader->UnloadResource(asset, forceRelease);
}

// ---- scenes ---------------------------------------------------------------------------------------------

void ResourceManager::LoadScene(const std::string& sceneAssetName, int32_t priority,
                                const LoadSceneCallbacks& loadSceneCallbacks, const ResFrameworkUserData& userData) {
    if (sceneAssetName.empty()) Fail("Scene asset name is invalid.");
    m_ResourceLoader->LoadScene(sceneAssetName, priority, loadSceneCallbacks, userData);
}

void ResourceManager::UnloadScene(const std::string& sceneAssetName, const UnloadSceneCallbacks& unloadSceneCallbacks,
                                  const ResFrameworkUserData& userData) {
    if (sceneAssetName.empty()) Fail("Scene asset name is invalid.");
    m_ResourceLoader->UnloadScene(sceneAssetName, unloadSceneCallbacks, userData);
}

// ---- binaries -------------------------------------------------------------------------------------------

void ResourceManager::LoadBinary(const std::string& binaryAssetName, const LoadBinaryCallbacks& loadBinaryCallbacks,
                                 const ResFrameworkUserData& userData) {
    if (binaryAssetName.empty()) Fail("Binary asset name is invalid.");
    m_ResourceLoader->LoadBinary(binaryAssetName, loadBinaryCallbacks, userData);
}

std::vector<uint8_t> ResourceManager::LoadBinaryFromFileSystem(const std::string& binaryAssetName) {
    if (binaryAssetName.empty()) Fail("Binary asset name is invalid.");
    return m_ResourceLoader->LoadBinaryFromFileSystem(binaryAssetName);
}

bool ResourceManager::LoadBinaryFromFileSystem(const std::string& binaryAssetName,
                                               FileSystem::FileSystemBuffer* buffer) {
    if (binaryAssetName.empty()) Fail("Binary asset name is invalid.");
    if (buffer == nullptr) Fail("Buffer is null.");
    return m_ResourceLoader->LoadBinaryFromFileSystem(binaryAssetName, buffer);
}

// Fills memory owned by the caller and returns the loader's count. Only the pointer is tested
// here, and a default-made span has a null one, so it is refused even with length 0. The start
// index and length go to the loader as given.
int32_t ResourceManager::LoadBinaryFromFileSystem(const std::string& binaryAssetName, std::span<uint8_t> buffer,
                                                  int32_t startIndex, int32_t length) {
    if (binaryAssetName.empty()) Fail("Binary asset name is invalid.");
    if (buffer.data() == nullptr) Fail("Buffer is invalid.");
    return m_ResourceLoader->LoadBinaryFromFileSystem(binaryAssetName, buffer, startIndex, length);
}

std::vector<uint8_t> ResourceManager::LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName,
                                                                      int32_t offset, int32_t length) {
    if (binaryAssetName.empty()) Fail("Binary asset name is invalid.");
    return m_ResourceLoader->LoadBinarySegmentFromFileSystem(binaryAssetName, offset, length);
}

int32_t ResourceManager::LoadBinarySegmentFromFileSystem(const std::string& binaryAssetName, int32_t offset,
                                                         std::span<uint8_t> buffer, int32_t startIndex,
                                                         int32_t length) {
    if (binaryAssetName.empty()) Fail("Binary asset name is invalid.");
    if (buffer.data() == nullptr) Fail("Buffer is invalid.");
    return m_ResourceLoader->LoadBinarySegmentFromFileSystem(binaryAssetName, offset, buffer, startIndex, length);
}

std::string ResourceManager::GetBinaryPath(const std::string& binaryAssetName) {
    if (binaryAssetName.empty()) Fail("Binary asset name is invalid.");
    return m_ResourceLoader->GetBinaryPath(binaryAssetName);
}

bool ResourceManager::GetBinaryPath(const std::string& binaryAssetName, bool& storageInReadOnly,
                                    bool& storageInFileSystem, std::string& relativePath, std::string& fileName) {
    if (binaryAssetName.empty()) Fail("Binary asset name is invalid.");
    return m_ResourceLoader->GetBinaryPath(binaryAssetName, storageInReadOnly, storageInFileSystem, relativePath,
                                           fileName);
}

int32_t ResourceManager::GetBinaryLength(const std::string& binaryAssetName) {
    if (binaryAssetName.empty()) Fail("Binary asset name is invalid.");
    return m_ResourceLoader->GetBinaryLength(binaryAssetName);
}

// ---- file packs -----------------------------------------------------------------------------------------

std::shared_ptr<FileSystem::IFileSystem> ResourceManager::GetFileSystem(const std::string& fileSystemName,
                                                                        bool storageInReadOnly) {
    // Finds an open pack in three steps: the cache of the chosen folder, then the file system
    // manager, then the disk. A missing pack is created only in the read-write folder.
    if (fileSystemName.empty()) Fail("File system name is invalid.");
    // The two folders have separate caches because the same pack name can exist in both and then
    // means two different files.
    auto& cache = storageInReadOnly ? m_ReadOnlyFileSystems : m_ReadWriteFileSystems;
    if (auto it = cache.find(fileSystemName); it != cache.end()) return it->second;
    if (!m_FileSystemManager) Fail("File system manager is invalid.");
    const std::string fullPath = JoinUnder(storageInReadOnly ? m_ReadOnlyPath : m_ReadWritePath,
                                           Utility::Text::Format("{0}.{1}", fileSystemName, DefaultExtension));
    if (fullPath.empty()) Fail(Utility::Text::Format("File system name '{0}' is invalid.", fileSystemName));
    std::shared_ptr<FileSystem::IFileSystem> fileSystem = m_FileSystemManager->GetFileSystem(fullPath);
    if (!fileSystem) {
        if (storageInReadOnly) {
            fileSystem = m_FileSystemManager->LoadFileSystem(fullPath, FileSystem::FileSystemAccess::Read);
        } else if (Engine::File::Exists(fullPath)) {
            fileSystem = m_FileSystemManager->LoadFileSystem(fullPath, FileSystem::FileSystemAccess::ReadWrite);
        } else {
            // A pack name may contain folders, and they must exist before the pack file is
            // created. For \"/data/rw/packs/ui.x\" the last slash is at 14 and the folder is
            // \"/data/rw/packs\". A slash at 0 means the root, which needs no creation.
            const size_t slash = fullPath.find_last_of('/');
            if (slash != std::string::npos && slash > 0) {
                const std::string folder = fullPath.substr(0, slash);
                if (!Engine::Directory::Exists(folder)) Engine::Directory::CreateDirectories(folder);
            }
            fileSystem = m_FileSystemManager->CreateFileSystem(fullPath, FileSystem::FileSystemAccess::ReadWrite,
                                                               FileSystemMaxFileCount, FileSystemMaxBlockCount);
        }
    }
    // The test comes before the cache is written, so a failed open is not remembered and the next
    // call tries again.
    if (!fileSystem) Fail(Utility::Text::Format("Load file system '{0}' failure.", fullPath));
    cache[fileSystemName] = fileSystem;
    return fileSystem;
}

// Closing a pack that is not open does nothing. The cache entry is removed before the pack is
// destroyed, so a later GetFileSystem opens it again instead of returning the closed object.
void ResourceManager::CloseFileSystem(const std::string& fileSystemName, bool storageInReadOnly) {
    if (fileSystemName.empty()) Fail("File system name is invalid.");
    auto& cache = storageInReadOnly ? m_ReadOnlyFileSystems : m_ReadWriteFileSystems;
    std::shared_ptr<FileSystem::IFileSystem> fileSystem;
    if (auto it = cache.find(fileSystemName); it != cache.end()) {
        fileSystem = it->second;
        cache.erase(it);
    } else if (m_FileSystemManager) {
        // The manager may hold a pack that is not in this cache, so it is asked by the same full
        // path that GetFileSystem builds. The two must build the path alike or the pack will not
        // be found.
        const std::string fullPath = JoinUnder(storageInReadOnly ? m_ReadOnlyPath : m_ReadWritePath,
                                               Utility::Text::Format("{0}.{1}", fileSystemName, DefaultExtension));
        if (!fullPath.empty()) fileSystem = m_FileSystemManager->GetFileSystem(fullPath);
    }
    if (fileSystem && m_FileSystemManager) m_FileSystemManager->DestroyFileSystem(fileSystem, false);
}

// Opens each pack named by a resource ahead of its first use. Resources in the same pack hit the
// cache after the first one, while a pack that cannot be opened throws and ends the loop.
void ResourceManager::PreloadFileSystems() {
    if (!m_ResourceInfos) return;
    for (const auto& [name, info] : *m_ResourceInfos)
        if (info->UseFileSystem()) GetFileSystem(info->FileSystemName(), info->StorageInReadOnly());
}

// ---- repair while playing -------------------------------------------------------------------------------

void ResourceManager::UpdateResource(const ResourceName& resourceName) {
    if (m_ResourceUpdater) m_ResourceUpdater->UpdateResource(resourceName);
}

void ResourceManager::MarkResourceReady(const ResourceName& resourceName) {
    // Called when a resource has been fetched. An unknown resource or one that is already ready is
    // ignored, so a repeated report changes nothing and does not reach the updater again.
    const std::shared_ptr<ResourceInfo> info = GetResourceInfo(resourceName);
    if (!info || info->Ready()) return;
    // The pack is prepared before the resource is marked ready, so that nobody sees it as ready
    // while its pack is still missing.
    if (m_ResourceUpdater && info->UseFileSystem()) m_ResourceUpdater->CreateFileSystem(resourceName);
    info->MarkReady();
    // The fetched copy lives in the read-write folder, whatever the list said before.
    if (info->StorageInReadOnly()) {
        info->SetStorageInReadOnly(false);
        LoadResourceAgent::ForgetResourcePath(resourceName.Name());
    }
    if (m_ReadWriteResourceInfos) {
        std::lock_guard<std::mutex> lock(m_ReadWriteResourceInfos->Lock);
        // An existing entry is kept as it is, because try_emplace does nothing for a known key.
        // After RemoveAndDownloadWrongResources the old entry is gone, so the repaired resource
        // gets a new one with its current length and hash.
        m_ReadWriteResourceInfos->Infos.try_emplace(
            resourceName, ReadWriteResourceInfo(info->FileSystemName(), info->GetLoadType(), info->Length(),
                                                info->HashCode()));
    }
    // These calls stay outside the block above so that the mutex is free again: the updater locks
    // it when it writes the list, and locking a std::mutex twice on one thread is undefined. The
    // resource is marked updated first, so the completeness check counts it.
    if (m_ResourceUpdater) {
        m_ResourceUpdater->MarkResourceUpdated(resourceName);
        m_ResourceUpdater->CheckResourceComplete(true);
    }
}

// Works in two rounds: all bad resources are first withdrawn under the lock, then fetched again
// without it. Null entries are skipped in both rounds, and without an updater or a read-write list
// nothing is changed.
void ResourceManager::RemoveAndDownloadWrongResources(const std::vector<std::shared_ptr<ResourceInfo>>& resourceInfos) {
    if (!m_ResourceUpdater || !m_ReadWriteResourceInfos) return;
    {
        std::lock_guard<std::mutex> lock(m_ReadWriteResourceInfos->Lock);
        for (const auto& info : resourceInfos) {
            if (!info) continue;
            // The flag must be cleared before the fetch starts, because MarkResourceReady ignores
            // a resource that is still ready and would then not record the new copy.
            info->MarkNotReady();
            m_ReadWriteResourceInfos->Infos.erase(info->GetResourceName());
        }
    }
    // The updater takes the same lock when it writes the list, so it is called with the lock released.
    for (const auto& info : resourceInfos) {
        if (!info) continue;
        // A resource already waiting in the background list is only fetched.
        if (!m_ResourceUpdater->HasResourceUpdateInBackground(info->GetResourceName()))
            m_ResourceUpdater->AddResourceUpdateInBackground(info);
        m_ResourceUpdater->UpdateResource(info->GetResourceName());
    }
    // Written once after the loop rather than per resource, so the file on disk no longer lists
    // the withdrawn copies.
    m_ResourceUpdater->GenerateReadWriteVersionList();
}

// ---- internal resource version --------------------------------------------------------------------------

namespace {
// Travels as user data with both loads. The shared pointer keeps it alive until the last answer,
// and the stored addresses let an answer be matched to its folder.
struct VersionProbe {
    ResFrameworkAction<bool> callback;
    std::string readWriteUri;
    std::string readOnlyUri;
};
}  // namespace

// Starts two loads, one for each folder, whose answers may come in either order. The manager must
// stay alive until both have arrived, because the callbacks hold a plain pointer to it.
void ResourceManager::ReadLocalInternalResourceVersion(ResFrameworkAction<bool> callback) {
    if (!m_ResourceHelper) Fail("Resource helper is invalid.");
    // The two optional values also serve as arrival marks, so both must be empty before the first
    // load starts. A value left from an earlier probe would let the first answer finish the work
    // alone.
    m_ReadOnlyResourceVersion.reset();
    m_ReadWriteResourceVersion.reset();
    auto probe = std::make_shared<VersionProbe>();
    probe->callback = std::move(callback);
    probe->readWriteUri = Utility::Path::GetRemotePath(JoinUnder(m_ReadWritePath, RemoteVersionListFileName));
    probe->readOnlyUri = Utility::Path::GetRemotePath(JoinUnder(m_ReadOnlyPath, RemoteVersionListFileName));
    const ResFrameworkUserData userData = probe;
    const LoadBytesCallbacks callbacks(
        [this](const std::string& uri, const std::vector<uint8_t>& bytes, float, const ResFrameworkUserData& data) {
            // The cast needs exactly the type stored above, a shared pointer to VersionProbe;
            // another type in the user data would throw std::bad_any_cast.
            const auto p = std::any_cast<std::shared_ptr<VersionProbe>>(data);
            OnLoadVersionListBytes(uri, &bytes, data, uri == p->readWriteUri);
        },
        [this](const std::string& uri, const std::string&, const ResFrameworkUserData& data) {
            const auto p = std::any_cast<std::shared_ptr<VersionProbe>>(data);
            // A failed load takes the same path with null bytes, so a missing file still counts as
            // an answer and the probe can finish.
            OnLoadVersionListBytes(uri, nullptr, data, uri == p->readWriteUri);
        });
    m_ResourceHelper->LoadBytes(probe->readWriteUri, callbacks, userData);
    m_ResourceHelper->LoadBytes(probe->readOnlyUri, callbacks, userData);
}

void ResourceManager::OnLoadVersionListBytes(const std::string& fileUri, const std::vector<uint8_t>* bytes,
                                             const ResFrameworkUserData& userData, bool readWrite) {
    // A file that could not be loaded counts as version \"0\". A loaded file whose text cannot be
    // read leaves an empty version, which OnLocalVersionsKnown also takes as 0.
    std::string version = "0";
    if (bytes != nullptr) {
        const std::array<uint8_t, 3>& magic =
            readWrite ? UpdatableVersionListSerializer::Header : PackageVersionListSerializer::Header;
        // Gives -1 past the end, so that the message can show the first four bytes of a shorter
        // file. A file of two bytes is logged with its two values followed by -1 and -1.
        const auto at = [&](size_t i) -> int { return i < bytes->size() ? (*bytes)[i] : -1; };
        // The expected first three bytes depend on the folder, and the fourth must be 3. A
        // mismatch is logged, after which reading still goes on.
        if (bytes->size() < 4 || at(0) != magic[0] || at(1) != magic[1] || at(2) != magic[2] || at(3) != 3) {
            ResourceEngine::EngineError(Utility::Text::Format(
                readWrite ? "[OnLoadVersionListSuccess]Deserialize updateable version file failure.\n{0}\n{1} {2} {3} {4}"
                          : "[OnLoadVersionListSuccess]Deserialize package version file failure.\n{0}\n{1} {2} {3} {4}",
                fileUri, at(0), at(1), at(2), at(3)));
        }
        version.clear();
        // The text starts after the four header bytes. A file of exactly four bytes has none, and
        // its version stays empty.
        if (bytes->size() > 4) {
            try {
                Engine::MemoryStream stream(std::span<const uint8_t>(bytes->data() + 4, bytes->size() - 4));
                Engine::BinaryReader reader(stream, true);
                version = reader.ReadString();
            } catch (const std::exception&) {
                version.clear();
            }
        }
    }
    (readWrite ? m_ReadWriteResourceVersion : m_ReadOnlyResourceVersion) = version;
    // Only the second answer finds both values set, so the comparison runs once per probe,
    // whichever folder answers last.
    if (m_ReadOnlyResourceVersion && m_ReadWriteResourceVersion) OnLocalVersionsKnown(userData);
}

void ResourceManager::OnLocalVersionsKnown(const ResFrameworkUserData& userData) {
    const auto parse = [](const std::string& text) -> int64_t {
        // The number counts only if the whole text is used: \"107\" gives 107, while \"107a\" and
        // an empty text give 0. Values beyond the range are limited by strtoll to the largest or
        // smallest long long.
        char* end = nullptr;
        const long long value = std::strtoll(text.c_str(), &end, 10);
        return end != nullptr && *end == '\0' && !text.empty() ? value : 0;
    };
    const int64_t readOnly = parse(*m_ReadOnlyResourceVersion);
    const int64_t readWrite = parse(*m_ReadWriteResourceVersion);
    // The read-write version wins only if it is higher. With 105 read-only and 107 read-write the
    // result is 107; with 107 and 107, or 110 and 107, the read-only version is taken and the
    // version list in the read-write folder is deleted.
    if (readOnly < readWrite) {
        m_InternalResourceVersion = *m_ReadWriteResourceVersion;
    } else {
        m_InternalResourceVersion = *m_ReadOnlyResourceVersion;
        const std::string path = JoinUnder(m_ReadWritePath, RemoteVersionListFileName);
        try {
            if (!path.empty() && Engine::File::Exists(path)) Engine::File::Delete(path);
        } catch (const std::exception& e) {
            // A failed deletion is logged and does not stop the callback below; the version has
            // already been chosen.
            ResourceEngine::EngineError(Utility::Text::Format("Failed to delete {0}\n{1}", path, e.what()));
        }
    }
    const auto probe = std::any_cast<std::shared_ptr<VersionProbe>>(userData);
    if (probe->callback) probe->callback(true);
}

// ---- forced release -------------------------------------------------------------------------------------

void ResourceManager::ForceRelease() {
    if (!m_objectPoolManager) return;
    // A resource becomes releasable only once the resources that need it are gone, so a chain of unused
    // resources takes one pass per link: passes repeat while they still release something.
    const auto pools = m_objectPoolManager->GetAllObjectPools();
    const auto total = [&pools] {
        int64_t count = 0;
        for (const auto& pool : pools) count += pool->Count();
        return count;
    };
    // With a total of 5, passes that leave 4, 3 and 3 end after the third, since it released
    // nothing. Each further pass needs a lower total than the one before, so the loop must end,
    // even if a pool grows meanwhile.
    for (int64_t before = total();;) {
        for (const auto& pool : pools) pool->ReleaseAllUnused();
        const int64_t after = total();
        if (after >= before || after == 0) break;
        before = after;
    }
}

namespace {
// Spreads a forced release over several calls. MoveNext returns true while it wants to be called
// again and false when it is done, and the pool index survives between calls so that work resumes
// where it stopped.
class ForceReleaseRoutine final : public IForceReleaseRoutine {
public:
    ForceReleaseRoutine(std::shared_ptr<ObjectPool::IObjectPoolManager> manager, int32_t maxPerFrame,
                        float maxMilliseconds)
        : m_Manager(std::move(manager)), m_MaxPerFrame(maxPerFrame), m_MaxMilliseconds(maxMilliseconds) {}

    bool MoveNext() override {
        // Without an object pool manager the routine is finished on its first call.
        if (!m_Manager) return false;
        if (!m_Started) {  // the first frame only waits
            m_Started = true;
            // The list of pools is taken once, so pools created while the routine runs are not
            // visited.
            m_Pools = m_Manager->GetAllObjectPools();
            return true;
        }
        // The time limit applies to each call, so the watch starts again here.
        m_Watch.Restart();
        while (m_Index < m_Pools.size()) {
            const auto& pool = m_Pools[m_Index];
            int32_t releasable = pool->CanReleaseCount();
            while (releasable > 0) {
                // With 25 releasable objects and a limit of 10, the batches leave 15, then 5, and
                // the last 5 go together through ReleaseAllUnused. The limit bounds one batch, and
                // a single call may run several.
                if (releasable < m_MaxPerFrame)
                    pool->ReleaseAllUnused();
                else
                    pool->Release(m_MaxPerFrame);
                const int32_t after = pool->CanReleaseCount();
                // A pool whose count no longer falls would keep the routine here forever.
                if (after >= releasable) {
                    releasable = 0;
                    break;
                }
                releasable = after;
                // Time is checked after a batch, so each call that finds something to release
                // finishes at least one batch, even with a limit of 0. If the pool was just
                // emptied, the next call sees 0 and moves on.
                if (m_Watch.ElapsedMilliseconds() >= m_MaxMilliseconds) return true;
            }
            ++m_Index;
        }
        return false;
    }

private:
    std::shared_ptr<ObjectPool::IObjectPoolManager> m_Manager;
    int32_t m_MaxPerFrame;
    float m_MaxMilliseconds;
    bool m_Started = false;
    size_t m_Index = 0;
    std::vector<std::shared_ptr<ObjectPool::ObjectPoolBase>> m_Pools;
    TaskStopwatch m_Watch;
};
}  // namespace

std::shared_ptr<IForceReleaseRoutine> ResourceManager::ForceReleaseAsync(int32_t maxPerFrame, float maxMilliseconds) {
    // The limit is raised to at least 1: with 0 the release would ask for no objects, the count
    // would not fall and the pool would be skipped as stuck.
    return std::make_shared<ForceReleaseRoutine>(m_objectPoolManager, maxPerFrame < 1 ? 1 : maxPerFrame,
                                                 maxMilliseconds);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
