#pragma once
// ResourcePackVersionList: the list at the start of a resource pack ("GFK"), a single file that
// carries many resources behind it; it locates each resource inside the pack's data region.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "resource/framework/versionlist/VersionListRecords.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ResourcePackVersionList {
public:
    class Resource : public VersionListRecords::ResourceInfo {
    public:
        Resource() = default;
        // An empty name raises ResFrameworkException "Name is invalid.".
        Resource(std::string name, std::string rawName, std::optional<std::string> variant,
                 std::optional<std::string> extension, uint8_t loadType, int64_t offset, int32_t length,
                 int32_t hashCode, int32_t zipLength, int32_t zipHashCode);
        // Position of the resource's bytes from the start of the pack's data region.
        int64_t Offset() const { return m_Offset; }
        int32_t ZipLength() const { return m_ZipLength; }
        int32_t ZipHashCode() const { return m_ZipHashCode; }

    private:
        int64_t m_Offset = 0;
        int32_t m_ZipLength = 0;
        int32_t m_ZipHashCode = 0;
    };

    // The empty record: not valid.
    ResourcePackVersionList() = default;
    ResourcePackVersionList(int32_t offset, int64_t length, int32_t hashCode, std::vector<Resource> resources)
        : m_IsValid(true), m_Offset(offset), m_Length(length), m_HashCode(hashCode), m_Resources(std::move(resources)) {}

    bool IsValid() const { return m_IsValid; }
    // Where the data region begins, from the start of the pack file; it runs to the end of the file.
    int32_t Offset() const { return m_Offset; }
    int64_t Length() const { return m_Length; }
    // CRC-32 of the data region.
    int32_t HashCode() const { return m_HashCode; }
    const std::vector<Resource>& GetResources() const { return m_Resources; }

private:
    bool m_IsValid = false;
    int32_t m_Offset = 0;
    int64_t m_Length = 0;
    int32_t m_HashCode = 0;
    std::vector<Resource> m_Resources;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
