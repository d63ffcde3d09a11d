/*
 * Builds the asset and resource records that fill the package list's tables. The constructors take
 * their arguments by value and move them into the record, so a caller that passes temporaries pays
 * for no copy.
 */
#include "resource/framework/versionlist/PackageVersionList.h"

#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

VersionListRecords::Asset::Asset(std::string name, std::vector<int32_t> dependencyAssetIndexes)
    : m_Name(std::move(name)), m_DependencyAssetIndexes(std::move(dependencyAssetIndexes)) {
    // Tests the member, because the parameter has already been moved from.
    if (m_Name.empty()) throw ResFrameworkException("Name is invalid.");
}

// The base constructor rejects an empty name before the fields here are set. The folder index is
// no argument: it stays 0 until SetFolderIndex.
VersionListRecords::PackageResource::PackageResource(std::string name, std::string rawName,
                                                     std::optional<std::string> variant,
                                                     std::optional<std::string> extension, uint8_t loadType,
                                                     int32_t length, int32_t hashCode,
                                                     std::vector<int32_t> assetIndexes, uint8_t packIndex)
    : ResourceInfo(std::move(name), std::move(rawName), std::move(variant), std::move(extension), loadType, length,
                   hashCode),
      m_PackIndex(packIndex),
      m_AssetIndexes(std::move(assetIndexes)) {}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
