#pragma once
// PackageVersionList: the list of every resource shipped inside the application package ("GFP"):
// assets with their dependencies, resources (bundles and raw files) with size and hash code, the file
// packs that hold resources, and named resource groups (the tables are in VersionListRecords.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resource/framework/VersionListRecords.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace VersionListRecords {

class PackageResource {
public:
    PackageResource() = default;
    // An empty name raises ResFrameworkException "Name is invalid.".
    PackageResource(std::string name, std::string rawName, std::optional<std::string> variant,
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
