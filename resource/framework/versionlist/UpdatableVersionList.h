#pragma once
// UpdatableVersionList: the list the system downloads ("GFU"): the package list's content plus the
// compressed size and hash code of each resource. Assets, file packs and groups are the same records
// as the package list's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resource/framework/versionlist/PackageVersionList.h"
#include "resource/framework/versionlist/VersionListRecords.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace VersionListRecords {

class UpdatableResource : public ResourceInfo {
public:
    UpdatableResource() = default;
    // An empty name raises ResFrameworkException "Name is invalid.".
    UpdatableResource(std::string name, std::string rawName, std::optional<std::string> variant,
                      std::optional<std::string> extension, uint8_t loadType, int32_t length, int32_t hashCode,
                      int32_t zipLength, int32_t zipHashCode, std::vector<int32_t> assetIndexes);
    int32_t ZipLength() const { return m_ZipLength; }
    int32_t ZipHashCode() const { return m_ZipHashCode; }
    const std::vector<int32_t>& GetAssetIndexes() const { return m_AssetIndexes; }
    int32_t FolderIndex() const { return folderIndex; }
    void SetFolderIndex(int32_t value) { folderIndex = value; }

private:
    int32_t m_ZipLength = 0;
    int32_t m_ZipHashCode = 0;
    std::vector<int32_t> m_AssetIndexes;
    int32_t folderIndex = 0;
};

}  // namespace VersionListRecords

// The empty record is not valid; the full constructor takes the same arguments as the package list's.
class UpdatableVersionList : public VersionListTables<VersionListRecords::UpdatableResource> {
public:
    using Resource = VersionListRecords::UpdatableResource;
    using VersionListTables::VersionListTables;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
