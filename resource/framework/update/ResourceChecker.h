#pragma once
// ResourceChecker: in the updatable modes, reads the read-only list ("GFR"), the read-write list ("GFW")
// and the remote list ("GFU"), gives every resource a status, repairs the read-write folder (files moved
// into or out of file packs, stale or foreign copies removed), registers what is usable and hands every
// resource that must be fetched to the updater.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/base/Format.h"
#include "resource/framework/resource/IResourceManager.h"
#include "resource/framework/versionlist/LoadType.h"
#include "resource/framework/base/ResFrameworkObject.h"
#include "resource/framework/versionlist/ResourceName.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class UpdatableResources;

enum class CheckStatus : uint8_t {
    Unknown = 0,
    StorageInReadOnly = 1,
    StorageInReadWrite = 2,
    Unavailable = 3,
    Update = 4,
    UpdateInBackground = 5,
    Disuse = 6,
};
ENGINE_ENUM_NAMES(CheckStatus, {CheckStatus::Unknown, "Unknown"}, {CheckStatus::StorageInReadOnly, "StorageInReadOnly"},
                  {CheckStatus::StorageInReadWrite, "StorageInReadWrite"}, {CheckStatus::Unavailable, "Unavailable"},
                  {CheckStatus::Update, "Update"}, {CheckStatus::UpdateInBackground, "UpdateInBackground"},
                  {CheckStatus::Disuse, "Disuse"})

class ResourceChecker final : public IResourceChecker, public std::enable_shared_from_this<ResourceChecker> {
public:
    // Runs after each resource a check moved (copied to its new place, not yet recorded); tests stop the
    // process there.
    static inline std::function<void(const ResourceName&)> MovedHook;
    // What the remote list says of one resource.
    struct RemoteVersionInfo {
        bool m_Exist = false;
        std::string m_FileSystemName;  // empty: a loose file
        LoadType m_LoadType = LoadType::LoadFromFile;
        int32_t m_Length = 0;
        int32_t m_HashCode = 0;
        int32_t m_ZipLength = 0;
        int32_t m_ZipHashCode = 0;
        bool UseFileSystem() const { return !m_FileSystemName.empty(); }
    };
    // What a local list (read-only or read-write) says of one resource.
    struct LocalVersionInfo {
        bool m_Exist = false;
        std::string m_FileSystemName;
        LoadType m_LoadType = LoadType::LoadFromFile;
        int32_t m_Length = 0;
        int32_t m_HashCode = 0;
        uint8_t m_Status = 0;  // LocalVersionList::NotAssign .. Downloaded
        bool UseFileSystem() const { return !m_FileSystemName.empty(); }
    };

    // One resource named by any of the three lists.
    class CheckInfo {
    public:
        explicit CheckInfo(ResourceName resourceName) : m_ResourceName(std::move(resourceName)) {}

        const ResourceName& GetResourceName() const { return m_ResourceName; }
        CheckStatus Status() const { return m_Status; }
        bool NeedRemove() const { return m_NeedRemove; }
        bool NeedMoveToDisk() const { return m_NeedMoveToDisk; }
        bool NeedMoveToFileSystem() const { return m_NeedMoveToFileSystem; }
        const RemoteVersionInfo& VersionInfo() const { return m_VersionInfo; }
        const LocalVersionInfo& ReadOnlyInfo() const { return m_ReadOnlyInfo; }
        const LocalVersionInfo& ReadWriteInfo() const { return m_ReadWriteInfo; }

        // The pack name the next info set for this resource takes.
        void SetCachedFileSystemName(std::string fileSystemName) { m_CachedFileSystemName = std::move(fileSystemName); }
        // Each can be set once ("You must set ... info of '{0}' only once.").
        void SetVersionInfo(LoadType loadType, int32_t length, int32_t hashCode, int32_t zipLength, int32_t zipHashCode);
        void SetReadOnlyInfo(LoadType loadType, int32_t length, int32_t hashCode, uint8_t status);
        void SetReadWriteInfo(LoadType loadType, int32_t length, int32_t hashCode, uint8_t status);
        // The first rule that applies decides the status and the flags.
        void RefreshStatus(const std::optional<std::string>& currentVariant, bool ignoreOtherVariant,
                           bool isUpdateInBackgroundMode);
        std::string ToString() const;

    private:
        ResourceName m_ResourceName;
        CheckStatus m_Status = CheckStatus::Unknown;
        bool m_NeedRemove = false;
        bool m_NeedMoveToDisk = false;
        bool m_NeedMoveToFileSystem = false;
        RemoteVersionInfo m_VersionInfo;
        LocalVersionInfo m_ReadOnlyInfo;
        LocalVersionInfo m_ReadWriteInfo;
        std::string m_CachedFileSystemName;
    };

    // Counters of one refresh; sizes in 64 bits.
    struct CheckCounts {
        int32_t movedCount = 0;
        int32_t removedCount = 0;
        int32_t updateCount = 0;
        int64_t updateTotalLength = 0;
        int64_t updateTotalZipLength = 0;
        int64_t downloadedZipLength = 0;
        int64_t unpackedZipLength = 0;
    };

    using NeedUpdateHandler = Engine::Delegate<void(const ResourceName& resourceName, const std::string& fileSystemName,
                                                    LoadType loadType, int32_t length, int32_t hashCode,
                                                    int32_t zipLength, int32_t zipHashCode)>;

    explicit ResourceChecker(UpdatableResources& owner) : m_Owner(owner) {}

    NeedUpdateHandler ResourceNeedUpdate;
    NeedUpdateHandler ResourceNeedUpdateInBackground;
    Engine::Delegate<void(const CheckCounts& counts)> ResourceCheckComplete;
    // The check cannot finish (a list that must be there is missing or broken).
    Engine::Delegate<void(const std::string& errorMessage)> ResourceCheckFailure;

    void CheckResources(const std::optional<std::string>& currentVariant, bool ignoreOtherVariant) override;
    void Shutdown() override;

    int32_t CheckInfoCount() const { return static_cast<int32_t>(m_CheckInfos.size()); }
    const CheckInfo* GetCheckInfo(const ResourceName& resourceName) const;

    // The list handlers, public so that loads can be fed in directly (tests and benchmarks).
    void OnLoadReadOnlyVersionList(const std::vector<uint8_t>* bytes, const std::string& errorMessage);
    void OnLoadReadWriteVersionList(const std::vector<uint8_t>* bytes, const std::string& errorMessage);
    void OnLoadUpdatableVersionList(const std::string& fileUri, const std::string& filePath,
                                    const std::vector<uint8_t>* bytes, const std::string& errorMessage);

private:
    // A resource name as views into strings that outlive the lookup (the lists' or a stored name's).
    struct NameKey {
        std::string_view name;
        std::optional<std::string_view> variant;
        std::string_view extension;
        friend bool operator==(const NameKey&, const NameKey&) = default;
    };
    struct NameKeyHash {
        // The same value as ResourceName::Hash for the same name.
        size_t operator()(const NameKey& key) const {
            const std::hash<std::string_view> h;
            size_t value = h(key.name) ^ h(key.extension);
            if (key.variant) value ^= h(*key.variant);
            return value;
        }
    };
    static bool SameName(const ResourceName& name, const NameKey& key);
    // Found by the list entry's own strings, so that names already known cost no copy.
    CheckInfo& GetOrAddCheckInfo(const std::string& name, const std::string& rawName,
                                 const std::optional<std::string>& variant, const std::optional<std::string>& extension);
    void Reserve(size_t count);
    size_t FindPosition(const NameKey& key, size_t hash) const;
    void AddToIndex(size_t hash, size_t position);
    void RebuildIndex(size_t slotCount);
    bool IsCurrentVariant(const std::optional<std::string>& variant) const {
        return !variant.has_value() || variant == m_CurrentVariant;
    }
    void Guarded(const std::function<void()>& work);
    void RefreshCheckInfoStatus();

    UpdatableResources& m_Owner;
    // A deque: the entries handed out must not move.
    std::deque<CheckInfo> m_CheckInfos;
    // Positions in m_CheckInfos by name: open addressing over the cached hashes in one flat array, at most
    // half full, so a lookup touches one slot and the entry it names.
    struct IndexSlot {
        size_t hash = 0;
        size_t position = kNoPosition;
    };
    static constexpr size_t kNoPosition = static_cast<size_t>(-1);
    std::vector<IndexSlot> m_Index;
    // The lists of one build name their resources in much the same order: the entry after the last one
    // found is tried before the index.
    size_t m_NextPosition = 0;
    std::optional<std::string> m_CurrentVariant;
    bool m_IgnoreOtherVariant = false;
    bool m_UpdatableVersionListReady = false;
    int64_t m_UpdatableVersion = 0;
    bool m_ReadOnlyVersionListReady = false;
    int64_t m_ReadOnlyVersion = 0;
    bool m_ReadWriteVersionListReady = false;
    bool m_Failed = false;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
