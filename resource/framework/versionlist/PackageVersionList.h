#pragma once
// PackageVersionList: the list of every resource shipped inside the application package ("GFP"):
// assets with their dependencies, resources (bundles and raw files) with size and hash code, the file
// packs that hold resources, and named resource groups (the tables are in VersionListRecords.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resource/framework/versionlist/VersionListRecords.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace VersionListRecords {

class PackageResource : public ResourceInfo {
public:
    PackageResource() = default;
    // An empty name raises ResFrameworkException "Name is invalid.".
    PackageResource(std::string name, std::string rawName, std::optional<std::string> variant,
                    std::optional<std::string> extension, uint8_t loadType, int32_t length, int32_t hashCode,
                    std::vector<int32_t> assetIndexes, uint8_t packIndex = 0);
    uint8_t GetPackIndex() const { return m_PackIndex; }
    const std::vector<int32_t>& GetAssetIndexes() const { return m_AssetIndexes; }
    int32_t FolderIndex() const { return folderIndex; }
    void SetFolderIndex(int32_t value) { folderIndex = value; }

private:
    uint8_t m_PackIndex = 0;
    std::vector<int32_t> m_AssetIndexes;
    int32_t folderIndex = 0;
};

}  // namespace VersionListRecords

// The empty record is not valid; the full constructor is
// (applicableGameVersion, internalResourceVersion, assets, resources, fileSystems, resourceGroups,
// variantPrefixUrl = {}).
class PackageVersionList : public VersionListTables<VersionListRecords::PackageResource> {
public:
    using Resource = VersionListRecords::PackageResource;
    using VersionListTables::VersionListTables;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
