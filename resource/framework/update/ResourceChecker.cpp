#include "resource/framework/update/ResourceChecker.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "engine/io/File.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/SafeJoin.h"
#include "resource/framework/versionlist/LocalVersionList.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/resource/ResourceEngine.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/framework/update/ResourceUpdater.h"
#include "resource/framework/update/UpdatableResources.h"
#include "resource/framework/update/UpdateFiles.h"
#include "resource/framework/base/Utility.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace {

bool SamePack(const std::string& a, const std::string& b) { return a == b; }

template <typename Info>
bool Matches(const Info& x, const ResourceChecker::RemoteVersionInfo& r) {
    return x.m_LoadType == r.m_LoadType && x.m_Length == r.m_Length && x.m_HashCode == r.m_HashCode;
}

ResourceName NameOf(const std::string& name, const std::string& rawName, const std::optional<std::string>& variant,
                    const std::optional<std::string>& extension) {
    return ResourceName(name, rawName, variant, extension.value_or(ResourceManager::DefaultExtension));
}

bool InRange(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// A pack name a list may carry: its file ("name.dat") must stay inside the folder. Judged without building
// that name: the extension only lengthens the last segment, which is then never empty, "." or "..".
bool SafePackName(const std::string& name) {
    if (name.empty()) return true;
    const std::string_view view(name);
    const size_t slash = view.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? view : view.substr(slash + 1);
    if (last.find(':') != std::string_view::npos || last.find('\0') != std::string_view::npos) return false;
    return slash == std::string_view::npos || Engine::IsSafeRelativePath(view.substr(0, slash));
}

// The folder part of a resource's full name; empty for the read-write folder itself.
std::string_view FolderOf(std::string_view fullName) {
    const size_t slash = fullName.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string_view() : fullName.substr(0, slash);
}

// The downloads a killed run left unverified in the read-write folder. Each folder the resources live in
// is listed once, so that a resource costs no question to the file system unless such a file is there.
class LeftDownloads {
public:
    LeftDownloads(const std::string& readWritePath, const std::deque<ResourceChecker::CheckInfo>& infos)
        : m_ReadWritePath(readWritePath) {
        std::unordered_set<std::string_view> folders;
        std::string_view last;
        bool any = false;
        for (const ResourceChecker::CheckInfo& ci : infos) {
            const std::string_view folder = FolderOf(ci.GetResourceName().FullName());
            if (any && folder == last) continue;
            any = true;
            last = folder;
            if (folders.insert(folder).second) List(folder);
        }
    }

    // The staging path of the resource's file when that file may be there.
    std::optional<std::string> Find(const std::string& fullName) const {
        if (m_Found.empty() && m_Unlisted.empty()) return std::nullopt;
        const std::optional<std::string> target = UpdateFiles::Join(m_ReadWritePath, fullName);
        if (!target) return std::nullopt;
        std::string path = UpdateFiles::DownloadingPath(*target);
        if (m_Found.contains(path) || m_Unlisted.contains(FolderOf(fullName))) return path;
        return std::nullopt;
    }

private:
    void List(std::string_view folder) {
        static constexpr std::string_view kSuffix = ".download";
        const std::optional<std::string> path =
            folder.empty() ? std::optional<std::string>(m_ReadWritePath) : UpdateFiles::Join(m_ReadWritePath, std::string(folder));
        if (!path) return;
        std::error_code error;
        std::filesystem::directory_iterator it(*path, error);
        for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
            const std::string fileName = it->path().filename().string();
            if (!fileName.ends_with(kSuffix)) continue;
            std::string relative = folder.empty() ? fileName : std::string(folder) + "/" + fileName;
            if (std::optional<std::string> found = UpdateFiles::Join(m_ReadWritePath, relative))
                m_Found.insert(std::move(*found));
        }
        // A folder that is there but cannot be read is asked about file by file, as before.
        if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
            m_Unlisted.insert(folder);
    }

    const std::string& m_ReadWritePath;
    std::unordered_set<std::string> m_Found;
    std::unordered_set<std::string_view> m_Unlisted;
};

}  // namespace

// ---- CheckInfo -------------------------------------------------------------------------------------------

void ResourceChecker::CheckInfo::SetVersionInfo(LoadType loadType, int32_t length, int32_t hashCode, int32_t zipLength,
                                                int32_t zipHashCode) {
    if (m_VersionInfo.m_Exist)
        throw ResFrameworkException(
            Utility::Text::Format("You must set version info of '{0}' only once.", m_ResourceName.FullName()));
    m_VersionInfo = RemoteVersionInfo{true, std::move(m_CachedFileSystemName), loadType, length, hashCode, zipLength, zipHashCode};
    m_CachedFileSystemName.clear();
}

void ResourceChecker::CheckInfo::SetReadOnlyInfo(LoadType loadType, int32_t length, int32_t hashCode, uint8_t status) {
    if (m_ReadOnlyInfo.m_Exist)
        throw ResFrameworkException(
            Utility::Text::Format("You must set readonly info of '{0}' only once.", m_ResourceName.FullName()));
    m_ReadOnlyInfo = LocalVersionInfo{true, std::move(m_CachedFileSystemName), loadType, length, hashCode, status};
    m_CachedFileSystemName.clear();
}

void ResourceChecker::CheckInfo::SetReadWriteInfo(LoadType loadType, int32_t length, int32_t hashCode, uint8_t status) {
    if (m_ReadWriteInfo.m_Exist)
        throw ResFrameworkException(
            Utility::Text::Format("You must set read-write info of '{0}' only once.", m_ResourceName.FullName()));
    m_ReadWriteInfo = LocalVersionInfo{true, std::move(m_CachedFileSystemName), loadType, length, hashCode, status};
    m_CachedFileSystemName.clear();
}

void ResourceChecker::CheckInfo::RefreshStatus(const std::optional<std::string>& currentVariant, bool ignoreOtherVariant,
                                               bool isUpdateInBackgroundMode) {
    const RemoteVersionInfo& r = m_VersionInfo;
    const LocalVersionInfo& o = m_ReadOnlyInfo;
    const LocalVersionInfo& w = m_ReadWriteInfo;
    const bool downloadedCopy = w.m_Exist && w.m_Status == LocalVersionList::Downloaded;
    m_NeedRemove = m_NeedMoveToDisk = m_NeedMoveToFileSystem = false;

    if (!r.m_Exist) {
        m_Status = CheckStatus::Disuse;
        m_NeedRemove = w.m_Exist;
        return;
    }
    const std::optional<std::string>& variant = m_ResourceName.Variant();
    if (variant && variant != currentVariant) {
        m_Status = CheckStatus::Unavailable;
        m_NeedRemove = !ignoreOtherVariant && downloadedCopy;
        return;
    }
    if (o.m_Exist && Matches(o, r) && SamePack(o.m_FileSystemName, r.m_FileSystemName) &&
        o.m_Status == LocalVersionList::Packed) {
        m_Status = CheckStatus::StorageInReadOnly;
        m_NeedRemove = downloadedCopy;
        return;
    }
    if (downloadedCopy && Matches(w, r)) {
        m_Status = CheckStatus::StorageInReadWrite;
        const bool samePack = SamePack(w.m_FileSystemName, r.m_FileSystemName);
        m_NeedMoveToDisk = w.UseFileSystem() && !samePack;
        m_NeedMoveToFileSystem = r.UseFileSystem() && !samePack;
        return;
    }
    m_Status = isUpdateInBackgroundMode && o.m_Exist && o.m_Status == LocalVersionList::NotPacked && Matches(o, r)
                   ? CheckStatus::UpdateInBackground
                   : CheckStatus::Update;
    m_NeedRemove = downloadedCopy;
}

std::string ResourceChecker::CheckInfo::ToString() const {
    return Utility::Text::Format("{0}({1})", m_ResourceName.FullName(), m_Status);
}

// ---- the check -------------------------------------------------------------------------------------------

void ResourceChecker::Reserve(size_t count) {
    // Most names are in every list: room for the largest list avoids regrowing the index per entry.
    const size_t wanted = 2 * (count + count / 8);
    if (wanted > m_Index.size()) RebuildIndex(std::bit_ceil(wanted));
}

void ResourceChecker::RebuildIndex(size_t slotCount) {
    std::vector<IndexSlot> slots(slotCount);
    const size_t mask = slotCount - 1;
    for (const IndexSlot& slot : m_Index) {
        if (slot.position == kNoPosition) continue;
        size_t at = slot.hash & mask;
        while (slots[at].position != kNoPosition) at = (at + 1) & mask;
        slots[at] = slot;
    }
    m_Index = std::move(slots);
}

void ResourceChecker::AddToIndex(size_t hash, size_t position) {
    if (2 * m_CheckInfos.size() > m_Index.size()) RebuildIndex(std::max<size_t>(64, 2 * m_Index.size()));
    const size_t mask = m_Index.size() - 1;
    size_t at = hash & mask;
    while (m_Index[at].position != kNoPosition) at = (at + 1) & mask;
    m_Index[at] = IndexSlot{hash, position};
}

size_t ResourceChecker::FindPosition(const NameKey& key, size_t hash) const {
    if (m_Index.empty()) return kNoPosition;
    const size_t mask = m_Index.size() - 1;
    for (size_t at = hash & mask; m_Index[at].position != kNoPosition; at = (at + 1) & mask) {
        const IndexSlot& slot = m_Index[at];
        if (slot.hash == hash && SameName(m_CheckInfos[slot.position].GetResourceName(), key)) return slot.position;
    }
    return kNoPosition;
}

bool ResourceChecker::SameName(const ResourceName& name, const NameKey& key) {
    const std::optional<std::string>& variant = name.Variant();
    return name.Name() == key.name && name.Extension() == key.extension &&
           variant.has_value() == key.variant.has_value() && (!variant || *variant == *key.variant);
}

ResourceChecker::CheckInfo& ResourceChecker::GetOrAddCheckInfo(const std::string& name, const std::string& rawName,
                                                               const std::optional<std::string>& variant,
                                                               const std::optional<std::string>& extension) {
    static const std::string kDefaultExtension = ResourceManager::DefaultExtension;
    const std::string& ext = extension ? *extension : kDefaultExtension;
    NameKey key{name, std::nullopt, ext};
    if (variant) key.variant = std::string_view(*variant);
    if (m_NextPosition < m_CheckInfos.size()) {
        CheckInfo& next = m_CheckInfos[m_NextPosition];
        if (SameName(next.GetResourceName(), key)) {
            ++m_NextPosition;
            return next;
        }
    }
    const size_t hash = NameKeyHash{}(key);
    if (const size_t position = FindPosition(key, hash); position != kNoPosition) {
        m_NextPosition = position + 1;
        return m_CheckInfos[position];
    }
    CheckInfo& info = m_CheckInfos.emplace_back(ResourceName(name, rawName, variant, ext));
    AddToIndex(hash, m_CheckInfos.size() - 1);
    m_NextPosition = m_CheckInfos.size();
    return info;
}

const ResourceChecker::CheckInfo* ResourceChecker::GetCheckInfo(const ResourceName& resourceName) const {
    NameKey key{resourceName.Name(), std::nullopt, resourceName.Extension()};
    if (resourceName.Variant()) key.variant = std::string_view(*resourceName.Variant());
    const size_t position = FindPosition(key, resourceName.Hash());
    return position == kNoPosition ? nullptr : &m_CheckInfos[position];
}

void ResourceChecker::Shutdown() {
    m_Index.clear();
    m_CheckInfos.clear();
    m_NextPosition = 0;
}

void ResourceChecker::Guarded(const std::function<void()>& work) {
    if (m_Failed) return;
    try {
        work();
    } catch (const std::exception& e) {
        // A list handler runs inside a load's completion: raising there would leave the caller waiting.
        m_Failed = true;
        const std::string message = UpdateFiles::MessageOf(e);
        if (ResourceCheckFailure) ResourceCheckFailure(message);
    }
}

void ResourceChecker::CheckResources(const std::optional<std::string>& currentVariant, bool ignoreOtherVariant) {
    m_CurrentVariant = currentVariant;
    m_IgnoreOtherVariant = ignoreOtherVariant;
    ResourceManager& manager = m_Owner.GetResourceManager();

    const std::shared_ptr<IResourceHelper>& helper = manager.GetResourceHelper();
    if (!helper) throw ResFrameworkException("Resource helper is invalid.");
    if (manager.ReadOnlyPath().empty()) throw ResFrameworkException("Readonly path is invalid.");
    if (manager.ReadWritePath().empty()) throw ResFrameworkException("Read-write path is invalid.");

    // A rewrite of the read-write list that was cut short left its backup: the backup is the list.
    const std::string readWriteList = *UpdateFiles::Join(manager.ReadWritePath(), ResourceManager::LocalVersionListFileName);
    const std::string readWriteBackup = Utility::Text::Format("{0}.{1}", readWriteList, ResourceManager::BackupExtension);
    if (Engine::File::Exists(readWriteBackup)) {
        if (Engine::File::Exists(readWriteList)) Engine::File::Delete(readWriteList);
        Engine::File::Move(readWriteBackup, readWriteList);
    }

    const std::string readOnlyList = *UpdateFiles::Join(manager.ReadOnlyPath(), ResourceManager::LocalVersionListFileName);
    const std::string readWriteRemote = *UpdateFiles::Join(manager.ReadWritePath(), ResourceManager::RemoteVersionListFileName);
    const std::string remoteList = Engine::File::Exists(readWriteRemote)
                                       ? readWriteRemote
                                       : *UpdateFiles::Join(manager.ReadOnlyPath(), ResourceManager::RemoteVersionListInLocalFileName);

    std::shared_ptr<ResourceChecker> self = shared_from_this();
    auto local = [self](bool readWrite) {
        return LoadBytesCallbacks(
            [self, readWrite](const std::string&, const std::vector<uint8_t>& bytes, float, const ResFrameworkUserData&) {
                if (readWrite) self->OnLoadReadWriteVersionList(&bytes, std::string());
                else self->OnLoadReadOnlyVersionList(&bytes, std::string());
            },
            [self, readWrite](const std::string&, const std::string& errorMessage, const ResFrameworkUserData&) {
                if (readWrite) self->OnLoadReadWriteVersionList(nullptr, errorMessage);
                else self->OnLoadReadOnlyVersionList(nullptr, errorMessage);
            });
    };
    helper->LoadBytes(Utility::Path::GetRemotePath(readOnlyList), local(false), ResFrameworkUserData());
    helper->LoadBytes(Utility::Path::GetRemotePath(readWriteList), local(true), ResFrameworkUserData());
    helper->LoadBytes(
        Utility::Path::GetRemotePath(remoteList),
        LoadBytesCallbacks(
            [self, remoteList](const std::string& fileUri, const std::vector<uint8_t>& bytes, float, const ResFrameworkUserData&) {
                self->OnLoadUpdatableVersionList(fileUri, remoteList, &bytes, std::string());
            },
            [self, remoteList](const std::string& fileUri, const std::string& errorMessage, const ResFrameworkUserData&) {
                self->OnLoadUpdatableVersionList(fileUri, remoteList, nullptr, errorMessage);
            }),
        ResFrameworkUserData());
}

void ResourceChecker::OnLoadReadOnlyVersionList(const std::vector<uint8_t>* bytes, const std::string&) {
    Guarded([&] {
        if (m_ReadOnlyVersionListReady) throw ResFrameworkException("Read only version list has been parsed.");
        if (bytes != nullptr) {
            const auto& serializer = m_Owner.GetResourceManager().GetReadOnlyVersionListSerializer();
            Engine::MemoryStream stream(std::span<const uint8_t>(bytes->data(), bytes->size()));
            const LocalVersionList list = serializer ? serializer->Deserialize(stream) : LocalVersionList();
            if (!list.IsValid()) throw ResFrameworkException("Deserialize read only version list failure.");
            const auto& resources = list.GetResources();
            const size_t count = std::min(resources.size(), static_cast<size_t>(std::max(0, list.ResourceCount())));
            Reserve(count);
            for (const auto& fileSystem : list.GetFileSystems()) {
                for (int32_t index : fileSystem.GetResourceIndexes()) {
                    if (!InRange(index, count)) continue;
                    const auto& r = resources[static_cast<size_t>(index)];
                    GetOrAddCheckInfo(r.Name(), r.RawName(), r.Variant(), r.Extension())
                        .SetCachedFileSystemName(fileSystem.Name());
                }
            }
            for (size_t i = 0; i < count; ++i) {
                const auto& r = resources[i];
                const uint8_t status = r.Status() == LocalVersionList::NotAssign ? LocalVersionList::Packed : r.Status();
                GetOrAddCheckInfo(r.Name(), r.RawName(), r.Variant(), r.Extension())
                    .SetReadOnlyInfo(static_cast<LoadType>(r.LoadType()), r.Length(), r.HashCode(), status);
            }
            m_ReadOnlyVersion = UpdateFiles::ParseInt64(list.InternalResourceVersion()).value_or(0);
        }
        m_ReadOnlyVersionListReady = true;
        RefreshCheckInfoStatus();
    });
}

void ResourceChecker::OnLoadReadWriteVersionList(const std::vector<uint8_t>* bytes, const std::string&) {
    Guarded([&] {
        if (m_ReadWriteVersionListReady) throw ResFrameworkException("Read write version list has been parsed.");
        if (bytes != nullptr) {
            const auto& serializer = m_Owner.GetResourceManager().GetReadWriteVersionListSerializer();
            Engine::MemoryStream stream(std::span<const uint8_t>(bytes->data(), bytes->size()));
            const LocalVersionList list = serializer ? serializer->Deserialize(stream) : LocalVersionList();
            if (!list.IsValid()) throw ResFrameworkException("Deserialize read write version list failure.");
            m_Owner.SetReadWriteResourceReady(list.IsReady);
            const auto& resources = list.GetResources();
            const size_t count = std::min(resources.size(), static_cast<size_t>(std::max(0, list.ResourceCount())));
            Reserve(count);
            for (const auto& fileSystem : list.GetFileSystems()) {
                for (int32_t index : fileSystem.GetResourceIndexes()) {
                    if (!InRange(index, count)) continue;
                    const auto& r = resources[static_cast<size_t>(index)];
                    GetOrAddCheckInfo(r.Name(), r.RawName(), r.Variant(), r.Extension())
                        .SetCachedFileSystemName(fileSystem.Name());
                }
            }
            for (size_t i = 0; i < count; ++i) {
                const auto& r = resources[i];
                const uint8_t status = r.Status() == LocalVersionList::NotAssign ? LocalVersionList::Downloaded : r.Status();
                GetOrAddCheckInfo(r.Name(), r.RawName(), r.Variant(), r.Extension())
                    .SetReadWriteInfo(static_cast<LoadType>(r.LoadType()), r.Length(), r.HashCode(), status);
            }
        }
        m_ReadWriteVersionListReady = true;
        RefreshCheckInfoStatus();
    });
}

void ResourceChecker::OnLoadUpdatableVersionList(const std::string& fileUri, const std::string& filePath,
                                                 const std::vector<uint8_t>* bytes, const std::string& errorMessage) {
    Guarded([&] {
        if (m_UpdatableVersionListReady) throw ResFrameworkException("Updatable version list has been parsed.");
        if (bytes == nullptr || bytes->empty()) {
            std::string failure = errorMessage;
            if (bytes != nullptr) {
                failure = "bytes is null";
                UpdateFiles::TryDelete(filePath);
            }
            throw ResFrameworkException(Utility::Text::Format("Updatable version list '{0}' is invalid, error message is '{1}'.",
                                                              fileUri, failure.empty() ? "<Empty>" : failure));
        }
        ResourceManager& manager = m_Owner.GetResourceManager();
        try {
            const auto& serializer = manager.GetUpdatableVersionListSerializer();
            Engine::MemoryStream stream(std::span<const uint8_t>(bytes->data(), bytes->size()));
            const UpdatableVersionList list = serializer ? serializer->Deserialize(stream) : UpdatableVersionList();
            if (!list.IsValid()) throw ResFrameworkException("Deserialize updatable version list failure.");

            const auto& assets = list.GetAssets();
            const auto& resources = list.GetResources();
            Reserve(resources.size());
            manager.SetListVersions(list.ApplicableGameVersion(), list.VariantPrefixUrl(), manager.InternalResourceVersion());
            m_Owner.SetRemoteResourceVersion(list.InternalResourceVersion());
            manager.ResetTables(assets.size(), resources.size());
            manager.ResetReadWriteResourceInfos();

            for (const auto& fileSystem : list.GetFileSystems()) {
                for (int32_t index : fileSystem.GetResourceIndexes()) {
                    if (!InRange(index, resources.size())) continue;
                    const auto& r = resources[static_cast<size_t>(index)];
                    GetOrAddCheckInfo(r.Name(), r.RawName(), r.Variant(), r.Extension())
                        .SetCachedFileSystemName(fileSystem.Name());
                }
            }
            // The entry of each resource registered for this variant, so that its groups reuse its name.
            std::vector<const CheckInfo*> registered(resources.size(), nullptr);
            const std::shared_ptr<ResourceGroup> defaultGroup = manager.GetOrAddResourceGroup(std::string());
            for (size_t i = 0; i < resources.size(); ++i) {
                const auto& r = resources[i];
                CheckInfo& checkInfo = GetOrAddCheckInfo(r.Name(), r.RawName(), r.Variant(), r.Extension());
                if (!IsCurrentVariant(r.Variant())) {
                    // Known but unavailable: its downloaded copy is kept or removed as the caller asked, never
                    // taken for a resource the list dropped.
                    checkInfo.SetVersionInfo(static_cast<LoadType>(r.LoadType()), r.Length(), r.HashCode(),
                                             r.ZipLength(), r.ZipHashCode());
                    continue;
                }
                const ResourceName& resourceName = checkInfo.GetResourceName();
                for (int32_t assetIndex : r.GetAssetIndexes()) {
                    if (!InRange(assetIndex, assets.size())) continue;
                    const auto& asset = assets[static_cast<size_t>(assetIndex)];
                    std::vector<std::string> dependencyAssetNames;
                    for (int32_t dependencyIndex : asset.GetDependencyAssetIndexes())
                        if (InRange(dependencyIndex, assets.size()))
                            dependencyAssetNames.push_back(assets[static_cast<size_t>(dependencyIndex)].Name());
                    manager.AddAssetInfo(std::make_shared<AssetInfo>(asset.Name(), resourceName, std::move(dependencyAssetNames)));
                    manager.AddResourceAsset(resourceName.Name(), asset.Name());
                }
                checkInfo.SetVersionInfo(static_cast<LoadType>(r.LoadType()), r.Length(), r.HashCode(), r.ZipLength(), r.ZipHashCode());
                defaultGroup->AddResource(resourceName, r.Length(), r.ZipLength());
                registered[i] = &checkInfo;
            }
            for (const auto& group : list.GetResourceGroups()) {
                const std::shared_ptr<ResourceGroup> resourceGroup = manager.GetOrAddResourceGroup(group.Name());
                for (int32_t index : group.GetResourceIndexes()) {
                    if (!InRange(index, resources.size())) continue;
                    const CheckInfo* checkInfo = registered[static_cast<size_t>(index)];
                    if (checkInfo == nullptr) continue;
                    const auto& r = resources[static_cast<size_t>(index)];
                    const ResourceName& known = checkInfo->GetResourceName();
                    // The group takes the remote list's raw name, as it always did.
                    if (known.RawName() == r.RawName())
                        resourceGroup->AddResource(known, r.Length(), r.ZipLength());
                    else
                        resourceGroup->AddResource(NameOf(r.Name(), r.RawName(), r.Variant(), r.Extension()), r.Length(),
                                                   r.ZipLength());
                }
            }
            m_UpdatableVersion = UpdateFiles::ParseInt64(list.InternalResourceVersion()).value_or(0);
        } catch (const std::exception& e) {
            // A fetched copy that cannot be read is dropped, so the next version-list check fetches it again.
            if (filePath != *UpdateFiles::Join(manager.ReadOnlyPath(), ResourceManager::RemoteVersionListInLocalFileName))
                UpdateFiles::TryDelete(filePath);
            if (dynamic_cast<const ResFrameworkException*>(&e) != nullptr) throw;
            throw ResFrameworkException(
                Utility::Text::Format("Parse updatable version list exception '{0}'.", UpdateFiles::MessageOf(e)));
        }
        m_UpdatableVersionListReady = true;
        RefreshCheckInfoStatus();
    });
}

void ResourceChecker::RefreshCheckInfoStatus() {
    if (!m_UpdatableVersionListReady || !m_ReadOnlyVersionListReady || !m_ReadWriteVersionListReady) return;

    ResourceManager& manager = m_Owner.GetResourceManager();
    const std::string& readWritePath = manager.ReadWritePath();
    const bool isUpdateInBackgroundMode = manager.GetResourceMode() == ResourceMode::UpdatableWhilePlaying;
    const std::shared_ptr<ReadWriteResourceTable>& readWriteTable = manager.ReadWriteResourceInfos();
    CheckCounts counts;
    std::set<std::string> readWritePacks;
    // A moved resource's source goes only once the list records its new place: a process killed in between
    // finds it in the recorded place and the move is simply done again.
    std::vector<std::function<void()>> sourcesToDelete;
    const LeftDownloads leftDownloads(readWritePath, m_CheckInfos);

    for (CheckInfo& ci : m_CheckInfos) {
        const ResourceName& name = ci.GetResourceName();
        const RemoteVersionInfo& r = ci.VersionInfo();
        const LocalVersionInfo& w = ci.ReadWriteInfo();
        // Names from the lists decide paths: one that would leave the read-write folder is never touched.
        if (!Engine::IsSafeRelativePath(name.FullName()) || !SafePackName(r.m_FileSystemName) ||
            !SafePackName(w.m_FileSystemName) || !SafePackName(ci.ReadOnlyInfo().m_FileSystemName)) {
            ResourceEngine::LogError("Resource '{0}' has a name that leaves its folder.", name.FullName());
            continue;
        }
        ci.RefreshStatus(m_CurrentVariant, m_IgnoreOtherVariant, isUpdateInBackgroundMode);
        std::optional<std::string> path;
        if (ci.NeedRemove() || ci.NeedMoveToDisk() || ci.NeedMoveToFileSystem())
            path = UpdateFiles::Join(readWritePath, name.FullName());
        switch (ci.Status()) {
            case CheckStatus::StorageInReadOnly:
                manager.AddResourceInfo(std::make_shared<ResourceInfo>(name, r.m_FileSystemName, r.m_LoadType, r.m_Length,
                                                                       r.m_HashCode, r.m_ZipLength, r.m_ZipHashCode,
                                                                       true, true));
                break;
            case CheckStatus::StorageInReadWrite: {
                if (ci.NeedMoveToDisk() || ci.NeedMoveToFileSystem()) {
                    ++counts.movedCount;
                    if (ci.NeedMoveToDisk()) {
                        const auto fileSystem = manager.GetFileSystem(w.m_FileSystemName, false);
                        readWritePacks.insert(w.m_FileSystemName);
                        if (!fileSystem->SaveAsFile(name.FullName(), *path))
                            throw ResFrameworkException(Utility::Text::Format(
                                "Save as file '{0}' to '{1}' from file system '{2}' error.", name.FullName(), *path,
                                fileSystem->FullPath()));
                        sourcesToDelete.push_back([fileSystem, full = name.FullName()] { fileSystem->DeleteFile(full); });
                    }
                    if (ci.NeedMoveToFileSystem()) {
                        const auto fileSystem = manager.GetFileSystem(r.m_FileSystemName, false);
                        readWritePacks.insert(r.m_FileSystemName);
                        if (!fileSystem->WriteFile(name.FullName(), *path))
                            throw ResFrameworkException(Utility::Text::Format("Write resource '{0}' to file system '{1}' error.",
                                                                              name.FullName(), fileSystem->FullPath()));
                        sourcesToDelete.push_back([loose = *path] { UpdateFiles::TryDelete(loose); });
                    }
                    if (MovedHook) MovedHook(name);
                }
                counts.downloadedZipLength += r.m_ZipLength;
                counts.unpackedZipLength += r.m_ZipLength;
                manager.AddResourceInfo(std::make_shared<ResourceInfo>(name, r.m_FileSystemName, r.m_LoadType, r.m_Length,
                                                                       r.m_HashCode, r.m_ZipLength, r.m_ZipHashCode,
                                                                       false, true));
                std::lock_guard<std::mutex> lock(readWriteTable->Lock);
                readWriteTable->Infos[name] = ReadWriteResourceInfo(r.m_FileSystemName, r.m_LoadType, r.m_Length, r.m_HashCode);
                break;
            }
            case CheckStatus::Unavailable:
                // A kept copy of another variant stays in the read-write list, so the next rewrite keeps it too.
                if (!ci.NeedRemove() && w.m_Exist && w.m_Status == LocalVersionList::Downloaded) {
                    std::lock_guard<std::mutex> lock(readWriteTable->Lock);
                    readWriteTable->Infos[name] = ReadWriteResourceInfo(w.m_FileSystemName, w.m_LoadType, w.m_Length,
                                                                        w.m_HashCode);
                }
                break;
            case CheckStatus::Disuse:
                break;
            case CheckStatus::Update:
                manager.AddResourceInfo(std::make_shared<ResourceInfo>(name, r.m_FileSystemName, r.m_LoadType, r.m_Length,
                                                                       r.m_HashCode, r.m_ZipLength, r.m_ZipHashCode,
                                                                       false, false));
                ++counts.updateCount;
                counts.updateTotalLength += r.m_Length;
                counts.updateTotalZipLength += r.m_ZipLength;
                if (ResourceNeedUpdate)
                    ResourceNeedUpdate(name, r.m_FileSystemName, r.m_LoadType, r.m_Length, r.m_HashCode, r.m_ZipLength,
                                       r.m_ZipHashCode);
                break;
            case CheckStatus::UpdateInBackground:
                manager.AddResourceInfo(std::make_shared<ResourceInfo>(name, r.m_FileSystemName, r.m_LoadType, r.m_Length,
                                                                       r.m_HashCode, r.m_ZipLength, r.m_ZipHashCode,
                                                                       false, false));
                counts.unpackedZipLength += r.m_ZipLength;
                if (ResourceNeedUpdateInBackground)
                    ResourceNeedUpdateInBackground(name, r.m_FileSystemName, r.m_LoadType, r.m_Length, r.m_HashCode,
                                                   r.m_ZipLength, r.m_ZipHashCode);
                break;
            default:
                throw ResFrameworkException(
                    Utility::Text::Format("Check resources '{0}' error with unknown status.", name.FullName()));
        }
        if (ci.Status() != CheckStatus::StorageInReadOnly || w.m_Exist) {
            // A fetched file a killed run left unverified is never used: the next fetch starts over.
            if (const std::optional<std::string> left = leftDownloads.Find(name.FullName())) UpdateFiles::TryDelete(*left);
        }
        if (ci.NeedRemove()) {
            ++counts.removedCount;
            if (w.UseFileSystem()) {
                manager.GetFileSystem(w.m_FileSystemName, false)->DeleteFile(name.FullName());
                readWritePacks.insert(w.m_FileSystemName);
            } else if (Engine::File::Exists(*path)) {
                Engine::File::Delete(*path);
            }
        }
    }

    if (!sourcesToDelete.empty()) {
        ResourceUpdater* updater = m_Owner.GetResourceUpdater();
        // Both copies stay when the new places cannot be recorded: the next check moves them again.
        if (updater != nullptr && updater->WriteReadWriteVersionListNow())
            for (const auto& deleteSource : sourcesToDelete) deleteSource();
    }
    if (counts.movedCount > 0 || counts.removedCount > 0) {
        for (const std::string& packName : readWritePacks) {
            const auto fileSystem = manager.GetFileSystem(packName, false);
            if (fileSystem->FileCount() > 0) continue;
            const std::string fullPath = fileSystem->FullPath();
            manager.CloseFileSystem(packName, false);
            UpdateFiles::TryDelete(fullPath);
        }
        Utility::Path::RemoveEmptyDirectory(readWritePath);
    }
    if (ResourceCheckComplete) ResourceCheckComplete(counts);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
