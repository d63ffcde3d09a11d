#include "resource/framework/ResourcePackVersionList.h"

#include "resource/framework/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

ResourcePackVersionList::Resource::Resource(std::string name, std::string rawName, std::optional<std::string> variant,
                                            std::optional<std::string> extension, uint8_t loadType, int64_t offset,
                                            int32_t length, int32_t hashCode, int32_t zipLength, int32_t zipHashCode)
    : m_Name(std::move(name)),
      m_RawName(std::move(rawName)),
      m_Variant(std::move(variant)),
      m_Extension(std::move(extension)),
      m_LoadType(loadType),
      m_Offset(offset),
      m_Length(length),
      m_HashCode(hashCode),
      m_ZipLength(zipLength),
      m_ZipHashCode(zipHashCode) {
    if (m_Name.empty()) throw ResFrameworkException("Name is invalid.");
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
