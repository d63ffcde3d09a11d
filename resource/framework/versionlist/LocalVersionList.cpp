#include "resource/framework/versionlist/LocalVersionList.h"

#include "engine/base/Exceptions.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

LocalVersionList::Resource::Resource(std::string name, std::string rawName, std::optional<std::string> variant,
                                     std::optional<std::string> extension, uint8_t loadType, int32_t length,
                                     int32_t hashCode, uint8_t status)
    : ResourceInfo(std::move(name), std::move(rawName), std::move(variant), std::move(extension), loadType, length,
                   hashCode),
      m_Status(status) {}

LocalVersionList::LocalVersionList(std::string internalResourceVersion, std::vector<Resource> resources,
                                   std::vector<FileSystem> fileSystems, bool isReady)
    : IsReady(isReady),
      m_IsValid(true),
      m_internalResourceVersion(std::move(internalResourceVersion)),
      m_Resources(std::move(resources)),
      m_ResourceCount(static_cast<int32_t>(m_Resources.size())),
      m_FileSystems(std::move(fileSystems)),
      m_FileSystemCount(static_cast<int32_t>(m_FileSystems.size())) {}

void LocalVersionList::SetResourceCount(int32_t value) {
    if (value > 0 && static_cast<size_t>(value) > m_Resources.size())
        m_Resources = std::vector<Resource>(static_cast<size_t>(value));
    m_ResourceCount = value;
}

void LocalVersionList::Resize(int32_t size) {
    if (size < 0) throw Engine::OverflowException();
    m_Resources = std::vector<Resource>(static_cast<size_t>(size));
}

void LocalVersionList::SetFileSystemCount(int32_t value) {
    if (value > 0 && static_cast<size_t>(value) > m_FileSystems.size())
        m_FileSystems = std::vector<FileSystem>(static_cast<size_t>(value));
    m_FileSystemCount = value;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
