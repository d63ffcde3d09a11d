/*
 * Builds the entry that locates one resource inside a pack; name, load type, length and hash code
 * go to the shared base, which rejects an empty name.
 */
#include "resource/framework/versionlist/ResourcePackVersionList.h"


namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

// The offset is relative: with the data region at 100, offset 20 means file position 120.
ResourcePackVersionList::Resource::Resource(std::string name, std::string rawName, std::optional<std::string> variant,
                                            std::optional<std::string> extension, uint8_t loadType, int64_t offset,
                                            int32_t length, int32_t hashCode, int32_t zipLength, int32_t zipHashCode)
    : ResourceInfo(std::move(name), std::move(rawName), std::move(variant), std::move(extension), loadType, length,
                   hashCode),
      m_Offset(offset),
      m_ZipLength(zipLength),
      m_ZipHashCode(zipHashCode) {}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
