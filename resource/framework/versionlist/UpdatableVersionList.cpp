/*
 * Builds the downloaded list's resource record: the shared base takes the names, load type, length
 * and hash code, and this class adds the compressed figures and asset positions.
 */
#include "resource/framework/versionlist/UpdatableVersionList.h"


namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

// Length and hash code come before their zip counterparts, all four as int32_t, so swapped
// arguments would still compile.
VersionListRecords::UpdatableResource::UpdatableResource(std::string name, std::string rawName,
                                                         std::optional<std::string> variant,
                                                         std::optional<std::string> extension, uint8_t loadType,
                                                         int32_t length, int32_t hashCode, int32_t zipLength,
                                                         int32_t zipHashCode, std::vector<int32_t> assetIndexes)
    : ResourceInfo(std::move(name), std::move(rawName), std::move(variant), std::move(extension), loadType, length,
                   hashCode),
      m_ZipLength(zipLength),
      m_ZipHashCode(zipHashCode),
      m_AssetIndexes(std::move(assetIndexes)) {}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
