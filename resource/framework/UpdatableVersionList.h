#pragma once
// UpdatableVersionList: the list the system downloads ("GFU"): the package list's content plus the
// compressed size and hash code of each resource. Assets, file packs and groups are the package
// list's records.
#include "resource/framework/PackageVersionList.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class UpdatableVersionList {
public:
    using Asset = PackageVersionList::Asset;
    using FileSystem = PackageVersionList::FileSystem;
    using ResourceGroup = PackageVersionList::ResourceGroup;

    class Resource {
    public:
        Resource() = default;
        // An empty name raises ResFrameworkException "Name is invalid.".
        Resource(std::string name, std::string rawName, std::optional<std::string> variant,
                 std::optional<std::string> extension, uint8_t loadType, int32_t length, int32_t hashCode,
                 int32_t zipLength, int32_t zipHashCode, std::vector<int32_t> assetIndexes);
        const std::string& Name() const { return m_Name; }
        const std::string& RawName() const { return m_RawName; }
        const std::optional<std::string>& Variant() const { return m_Variant; }
        const std::optional<std::string>& Extension() const { return m_Extension; }
        uint8_t LoadType() const { return m_LoadType; }
        int32_t Length() const { return m_Length; }
        int32_t HashCode() const { return m_HashCode; }
        int32_t ZipLength() const { return m_ZipLength; }
        int32_t ZipHashCode() const { return m_ZipHashCode; }
        const std::vector<int32_t>& GetAssetIndexes() const { return m_AssetIndexes; }
        int32_t FolderIndex() const { return folderIndex; }
        void SetFolderIndex(int32_t value) { folderIndex = value; }

    private:
        std::string m_Name;
        std::string m_RawName;
        std::optional<std::string> m_Variant;
        std::optional<std::string> m_Extension;
        uint8_t m_LoadType = 0;
        int32_t m_Length = 0;
        int32_t m_HashCode = 0;
        int32_t m_ZipLength = 0;
        int32_t m_ZipHashCode = 0;
        std::vector<int32_t> m_AssetIndexes;
        int32_t folderIndex = 0;
    };

    // The empty record: not valid.
    UpdatableVersionList() = default;
    UpdatableVersionList(std::string applicableGameVersion, std::string internalResourceVersion,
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
