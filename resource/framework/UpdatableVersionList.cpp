#include "resource/framework/UpdatableVersionList.h"

#include "resource/framework/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

VersionListRecords::UpdatableResource::UpdatableResource(std::string name, std::string rawName,
                                                         std::optional<std::string> variant,
                                                         std::optional<std::string> extension, uint8_t loadType,
                                                         int32_t length, int32_t hashCode, int32_t zipLength,
                                                         int32_t zipHashCode, std::vector<int32_t> assetIndexes)
    : m_Name(std::move(name)),
      m_RawName(std::move(rawName)),
      m_Variant(std::move(variant)),
      m_Extension(std::move(extension)),
      m_LoadType(loadType),
      m_Length(length),
      m_HashCode(hashCode),
      m_ZipLength(zipLength),
      m_ZipHashCode(zipHashCode),
      m_AssetIndexes(std::move(assetIndexes)) {
    if (m_Name.empty()) throw ResFrameworkException("Name is invalid.");
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
