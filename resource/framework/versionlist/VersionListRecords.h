#pragma once
// The records the version lists have in common: what every list knows of a resource, and the assets
// with their dependencies, file packs and named resource groups of the package list ("GFP") and the
// downloaded list ("GFU"), whose tables are one template over each list's own resource record.
// Index arrays are positions in the tables.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"
#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace VersionListRecords {

// Names, load type, size and CRC-32 of a resource; each list's record adds its own fields.
class ResourceInfo {
public:
    const std::string& Name() const { return m_Name; }
    const std::string& RawName() const { return m_RawName; }
    const std::optional<std::string>& Variant() const { return m_Variant; }
    const std::optional<std::string>& Extension() const { return m_Extension; }
    uint8_t LoadType() const { return m_LoadType; }
    int32_t Length() const { return m_Length; }
    int32_t HashCode() const { return m_HashCode; }

protected:
    ResourceInfo() = default;
    // An empty name raises ResFrameworkException "Name is invalid.".
    ResourceInfo(std::string name, std::string rawName, std::optional<std::string> variant,
                 std::optional<std::string> extension, uint8_t loadType, int32_t length, int32_t hashCode)
        : m_Name(std::move(name)),
          m_RawName(std::move(rawName)),
          m_Variant(std::move(variant)),
          m_Extension(std::move(extension)),
          m_LoadType(loadType),
          m_Length(length),
          m_HashCode(hashCode) {
        if (m_Name.empty()) throw ResFrameworkException("Name is invalid.");
    }

private:
    std::string m_Name;
    std::string m_RawName;
    std::optional<std::string> m_Variant;
    std::optional<std::string> m_Extension;
    uint8_t m_LoadType = 0;
    int32_t m_Length = 0;
    int32_t m_HashCode = 0;
};

class Asset {
public:
    Asset() = default;
    // An empty name raises ResFrameworkException "Name is invalid.".
    Asset(std::string name, std::vector<int32_t> dependencyAssetIndexes);
    const std::string& Name() const { return m_Name; }
    const std::vector<int32_t>& GetDependencyAssetIndexes() const { return m_DependencyAssetIndexes; }
    int32_t FolderIndex() const { return folderIndex; }
    void SetFolderIndex(int32_t value) { folderIndex = value; }

private:
    std::string m_Name;
    std::vector<int32_t> m_DependencyAssetIndexes;
    int32_t folderIndex = 0;
};

// A file pack or a resource group: a name and positions in the resources table. The name may be
// empty (not none: names are never none here).
class NamedResourceIndexes {
public:
    NamedResourceIndexes() = default;
    NamedResourceIndexes(std::string name, std::vector<int32_t> resourceIndexes)
        : m_Name(std::move(name)), m_ResourceIndexes(std::move(resourceIndexes)) {}
    const std::string& Name() const { return m_Name; }
    const std::vector<int32_t>& GetResourceIndexes() const { return m_ResourceIndexes; }

private:
    std::string m_Name;
    std::vector<int32_t> m_ResourceIndexes;
};

class FileSystem : public NamedResourceIndexes {
public:
    using NamedResourceIndexes::NamedResourceIndexes;
    int32_t FolderIndex() const { return folderIndex; }
    void SetFolderIndex(int32_t value) { folderIndex = value; }

private:
    int32_t folderIndex = 0;
};

class ResourceGroup : public NamedResourceIndexes {
public:
    using NamedResourceIndexes::NamedResourceIndexes;
};

}  // namespace VersionListRecords

template <typename ResourceRecord>
class VersionListTables {
public:
    using Asset = VersionListRecords::Asset;
    using FileSystem = VersionListRecords::FileSystem;
    using ResourceGroup = VersionListRecords::ResourceGroup;

    // The empty record: not valid.
    VersionListTables() = default;
    VersionListTables(std::string applicableGameVersion, std::string internalResourceVersion,
                      std::vector<Asset> assets, std::vector<ResourceRecord> resources,
                      std::vector<FileSystem> fileSystems, std::vector<ResourceGroup> resourceGroups,
                      std::string variantPrefixUrl = {})
        : m_IsValid(true),
          m_ApplicableGameVersion(std::move(applicableGameVersion)),
          m_InternalResourceVersion(std::move(internalResourceVersion)),
          m_Assets(std::move(assets)),
          m_Resources(std::move(resources)),
          m_FileSystems(std::move(fileSystems)),
          m_ResourceGroups(std::move(resourceGroups)),
          m_variantPrefixUrl(std::move(variantPrefixUrl)) {}

    bool IsValid() const { return m_IsValid; }
    const std::string& ApplicableGameVersion() const { return m_ApplicableGameVersion; }
    const std::string& InternalResourceVersion() const { return m_InternalResourceVersion; }
    const std::string& VariantPrefixUrl() const { return m_variantPrefixUrl; }
    const std::vector<Asset>& GetAssets() const { return m_Assets; }
    const std::vector<ResourceRecord>& GetResources() const { return m_Resources; }
    const std::vector<FileSystem>& GetFileSystems() const { return m_FileSystems; }
    const std::vector<ResourceGroup>& GetResourceGroups() const { return m_ResourceGroups; }
    // Store the folder index of the entry at that position (IndexOutOfRangeException outside the table).
    void SetAssetFolder(int32_t index, int32_t folderIndex) { At(m_Assets, index).SetFolderIndex(folderIndex); }
    void SetResourceFolder(int32_t index, int32_t folderIndex) { At(m_Resources, index).SetFolderIndex(folderIndex); }
    void SetFileSystemFolder(int32_t index, int32_t folderIndex) {
        At(m_FileSystems, index).SetFolderIndex(folderIndex);
    }

private:
    template <typename Table>
    static auto& At(Table& table, int32_t index) {
        if (index < 0 || static_cast<size_t>(index) >= table.size()) throw Engine::IndexOutOfRangeException();
        return table[static_cast<size_t>(index)];
    }

    bool m_IsValid = false;
    std::string m_ApplicableGameVersion;
    std::string m_InternalResourceVersion;
    std::vector<Asset> m_Assets;
    std::vector<ResourceRecord> m_Resources;
    std::vector<FileSystem> m_FileSystems;
    std::vector<ResourceGroup> m_ResourceGroups;
    std::string m_variantPrefixUrl;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
