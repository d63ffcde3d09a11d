#pragma once
// LocalVersionList: which resources a folder on the device holds: the read-only folder ("GFR") and
// the read-write folder ("GFW"), with each resource's status, the folder's file packs and its ready
// flag. The tables may be longer than the counts in use (the updater sets the counts, then fills).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "resource/framework/versionlist/VersionListRecords.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class LocalVersionList {
public:
    static constexpr uint8_t NotAssign = 0;
    static constexpr uint8_t Packed = 1;
    static constexpr uint8_t NotPacked = 2;
    static constexpr uint8_t Downloaded = 3;

    class Resource : public VersionListRecords::ResourceInfo {
    public:
        // An empty entry (an unnamed slot of a grown table).
        Resource() = default;
        // An empty name raises ResFrameworkException "Name is invalid.".
        Resource(std::string name, std::string rawName, std::optional<std::string> variant,
                 std::optional<std::string> extension, uint8_t loadType, int32_t length, int32_t hashCode,
                 uint8_t status);
        uint8_t Status() const { return m_Status; }

    private:
        uint8_t m_Status = NotAssign;
    };

    class FileSystem : public VersionListRecords::NamedResourceIndexes {
    public:
        using NamedResourceIndexes::NamedResourceIndexes;
    };

    // The empty record: not valid.
    LocalVersionList() = default;
    // Both counts are set to the table lengths.
    LocalVersionList(std::string internalResourceVersion, std::vector<Resource> resources,
                     std::vector<FileSystem> fileSystems, bool isReady);

    bool IsValid() const { return m_IsValid; }
    const std::string& InternalResourceVersion() const { return m_internalResourceVersion; }
    void SetInternalResourceVersion(std::string value) { m_internalResourceVersion = std::move(value); }
    const std::vector<Resource>& GetResources() const { return m_Resources; }
    std::vector<Resource>& GetResources() { return m_Resources; }
    const std::vector<FileSystem>& GetFileSystems() const { return m_FileSystems; }
    std::vector<FileSystem>& GetFileSystems() { return m_FileSystems; }

    int32_t ResourceCount() const { return m_ResourceCount; }
    // A count beyond the table first replaces it by an all-empty table of exactly that length (the
    // old entries are not kept); a smaller count keeps the table.
    void SetResourceCount(int32_t value);
    // Replaces the resource table by an all-empty one of that size; the count is left as it is.
    void Resize(int32_t size);
    int32_t FileSystemCount() const { return m_FileSystemCount; }
    void SetFileSystemCount(int32_t value);

    bool IsReady = false;

private:
    bool m_IsValid = false;
    std::string m_internalResourceVersion;
    std::vector<Resource> m_Resources;
    int32_t m_ResourceCount = 0;
    std::vector<FileSystem> m_FileSystems;
    int32_t m_FileSystemCount = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
