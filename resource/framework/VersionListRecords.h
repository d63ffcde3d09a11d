#pragma once
// The records and tables the package list ("GFP") and the downloaded list ("GFU") have in common:
// assets with their dependencies, the file packs that hold resources, named resource groups, and a
// resources table whose record is each list's own. Index arrays are positions in the tables.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace VersionListRecords {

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

// A pack or group name may be empty (not none: names are never none here).
class FileSystem {
public:
    FileSystem() = default;
    FileSystem(std::string name, std::vector<int32_t> resourceIndexes)
        : m_Name(std::move(name)), m_ResourceIndexes(std::move(resourceIndexes)) {}
    const std::string& Name() const { return m_Name; }
    const std::vector<int32_t>& GetResourceIndexes() const { return m_ResourceIndexes; }
    int32_t FolderIndex() const { return folderIndex; }
    void SetFolderIndex(int32_t value) { folderIndex = value; }

private:
    std::string m_Name;
    std::vector<int32_t> m_ResourceIndexes;
    int32_t folderIndex = 0;
};

class ResourceGroup {
public:
    ResourceGroup() = default;
    ResourceGroup(std::string name, std::vector<int32_t> resourceIndexes)
        : m_Name(std::move(name)), m_ResourceIndexes(std::move(resourceIndexes)) {}
    const std::string& Name() const { return m_Name; }
    const std::vector<int32_t>& GetResourceIndexes() const { return m_ResourceIndexes; }

private:
    std::string m_Name;
    std::vector<int32_t> m_ResourceIndexes;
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
