#include "resource/framework/UpdatableVersionList.h"

#include "engine/base/Exceptions.h"
#include "resource/framework/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace {
template <typename Table>
auto& At(Table& table, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= table.size()) throw Engine::IndexOutOfRangeException();
    return table[static_cast<size_t>(index)];
}
}  // namespace

UpdatableVersionList::Resource::Resource(std::string name, std::string rawName, std::optional<std::string> variant,
                                         std::optional<std::string> extension, uint8_t loadType, int32_t length,
                                         int32_t hashCode, int32_t zipLength, int32_t zipHashCode,
                                         std::vector<int32_t> assetIndexes)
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

UpdatableVersionList::UpdatableVersionList(std::string applicableGameVersion, std::string internalResourceVersion,
                                           std::vector<Asset> assets, std::vector<Resource> resources,
                                           std::vector<FileSystem> fileSystems,
                                           std::vector<ResourceGroup> resourceGroups, std::string variantPrefixUrl)
    : m_IsValid(true),
      m_ApplicableGameVersion(std::move(applicableGameVersion)),
      m_InternalResourceVersion(std::move(internalResourceVersion)),
      m_Assets(std::move(assets)),
      m_Resources(std::move(resources)),
      m_FileSystems(std::move(fileSystems)),
      m_ResourceGroups(std::move(resourceGroups)),
      m_variantPrefixUrl(std::move(variantPrefixUrl)) {}

void UpdatableVersionList::SetAssetFolder(int32_t index, int32_t folderIndex) {
    At(m_Assets, index).SetFolderIndex(folderIndex);
}
void UpdatableVersionList::SetResourceFolder(int32_t index, int32_t folderIndex) {
    At(m_Resources, index).SetFolderIndex(folderIndex);
}
void UpdatableVersionList::SetFileSystemFolder(int32_t index, int32_t folderIndex) {
    At(m_FileSystems, index).SetFolderIndex(folderIndex);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
