#pragma once
// PackageVersionList: the list of every resource shipped inside the application package ("GFP"):
// assets with their dependencies, resources (bundles and raw files) with size and hash code, the file
// packs that hold resources, and named resource groups. Index arrays are positions in the tables.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class PackageVersionList {
public:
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

    class Resource {
    public:
        Resource() = default;
        // An empty name raises ResFrameworkException "Name is invalid.".
        Resource(std::string name, std::string rawName, std::optional<std::string> variant,
                 std::optional<std::string> extension, uint8_t loadType, int32_t length, int32_t hashCode,
                 std::vector<int32_t> assetIndexes, uint8_t packIndex = 0);
        const std::string& Name() const { return m_Name; }
        const std::string& RawName() const { return m_RawName; }
        const std::optional<std::string>& Variant() const { return m_Variant; }
        const std::optional<std::string>& Extension() const { return m_Extension; }
        uint8_t LoadType() const { return m_LoadType; }
        uint8_t GetPackIndex() const { return m_PackIndex; }
        int32_t Length() const { return m_Length; }
        int32_t HashCode() const { return m_HashCode; }
        const std::vector<int32_t>& GetAssetIndexes() const { return m_AssetIndexes; }
        int32_t FolderIndex() const { return folderIndex; }
        void SetFolderIndex(int32_t value) { folderIndex = value; }

    private:
        std::string m_Name;
        std::string m_RawName;
        std::optional<std::string> m_Variant;
        std::optional<std::string> m_Extension;
        uint8_t m_LoadType = 0;
        uint8_t m_PackIndex = 0;
        int32_t m_Length = 0;
        int32_t m_HashCode = 0;
        std::vector<int32_t> m_AssetIndexes;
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

    // The empty record: not valid.
    PackageVersionList() = default;
    PackageVersionList(std::string applicableGameVersion, std::string internalResourceVersion,
                       std::vector<Asset> assets, std::vector<Resource> resources,
                       std::vector<FileSystem> fileSystems, std::vector<ResourceGroup> resourceGroups,
                       std::string variantPrefixUrl = {});

    bool IsValid() const { return m_IsValid; }
    const std::string& ApplicableGameVersion() const { return m_ApplicableGameVersion; }
    const std::string& InternalResourceVersion() const { return m_InternalResourceVersion; }
    const std::string& VariantPrefixUrl() const { return m_variantPrefixUrl; }
    const std::vector<Asset>& GetAssets() const { return m_Assets; }
    const std::vector<Resource>& GetResources() const { return m_Resources; }
    const std::vector<FileSystem>& GetFileSystems() const { return m_FileSystems; }
    const std::vector<ResourceGroup>& GetResourceGroups() const { return m_ResourceGroups; }
    // Store the folder index of the entry at that position (IndexOutOfRangeException outside the table).
    void SetAssetFolder(int32_t index, int32_t folderIndex);
    void SetResourceFolder(int32_t index, int32_t folderIndex);
    void SetFileSystemFolder(int32_t index, int32_t folderIndex);

private:
    bool m_IsValid = false;
    std::string m_ApplicableGameVersion;
    std::string m_InternalResourceVersion;
    std::vector<Asset> m_Assets;
    std::vector<Resource> m_Resources;
    std::vector<FileSystem> m_FileSystems;
    std::vector<ResourceGroup> m_ResourceGroups;
    std::string m_variantPrefixUrl;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
