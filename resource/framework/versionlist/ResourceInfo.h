#pragma once
// ResourceInfo: what the resource manager knows of one resource: where it is stored and whether it is
// present and usable. AssetInfo: one asset, the resource holding it and the assets it needs.
// ReadWriteResourceInfo: one entry of the read-write table (what the read-write version list records).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resource/framework/versionlist/LoadType.h"
#include "resource/framework/versionlist/ResourceName.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class ResourceInfo {
public:
    ResourceInfo(ResourceName resourceName, std::string fileSystemName, LoadType loadType, int32_t length,
                 int32_t hashCode, int32_t zipLength, int32_t zipHashCode, bool storageInReadOnly, bool ready)
        : m_ResourceName(std::move(resourceName)),
          m_FileSystemName(std::move(fileSystemName)),
          m_LoadType(loadType),
          m_Length(length),
          m_HashCode(hashCode),
          m_ZipLength(zipLength),
          m_ZipHashCode(zipHashCode),
          m_StorageInReadOnly(storageInReadOnly),
          m_Ready(ready) {}

    const ResourceName& GetResourceName() const { return m_ResourceName; }
    // The file pack holding the resource; empty for a loose file.
    const std::string& FileSystemName() const { return m_FileSystemName; }
    bool UseFileSystem() const { return !m_FileSystemName.empty(); }
    LoadType GetLoadType() const { return m_LoadType; }
    bool IsLoadFromBinary() const { return IsBinaryLoadType(m_LoadType); }
    int32_t Length() const { return m_Length; }
    int32_t HashCode() const { return m_HashCode; }
    int32_t ZipLength() const { return m_ZipLength; }
    int32_t ZipHashCode() const { return m_ZipHashCode; }
    bool StorageInReadOnly() const { return m_StorageInReadOnly; }
    void SetStorageInReadOnly(bool value) { m_StorageInReadOnly = value; }
    bool Ready() const { return m_Ready; }
    void MarkReady() { m_Ready = true; }
    void MarkNotReady() { m_Ready = false; }

private:
    ResourceName m_ResourceName;
    std::string m_FileSystemName;
    LoadType m_LoadType;
    int32_t m_Length;
    int32_t m_HashCode;
    int32_t m_ZipLength;
    int32_t m_ZipHashCode;
    bool m_StorageInReadOnly;
    bool m_Ready;
};

class AssetInfo {
public:
    AssetInfo(std::string assetName, ResourceName resourceName, std::vector<std::string> dependencyAssetNames)
        : m_AssetName(std::move(assetName)),
          m_ResourceName(std::move(resourceName)),
          m_DependencyAssetNames(std::move(dependencyAssetNames)) {}

    // The canonical, lower-case project path.
    const std::string& AssetName() const { return m_AssetName; }
    const ResourceName& GetResourceName() const { return m_ResourceName; }
    // The stored list itself: the loader replaces its entries by their variant translations in place.
    std::vector<std::string>& GetDependencyAssetNames() { return m_DependencyAssetNames; }
    const std::vector<std::string>& GetDependencyAssetNames() const { return m_DependencyAssetNames; }

private:
    std::string m_AssetName;
    ResourceName m_ResourceName;
    std::vector<std::string> m_DependencyAssetNames;
};

struct ReadWriteResourceInfo {
    ReadWriteResourceInfo() = default;
    ReadWriteResourceInfo(std::string fileSystemName, LoadType loadType, int32_t length, int32_t hashCode)
        : m_FileSystemName(std::move(fileSystemName)), m_LoadType(loadType), m_Length(length), m_HashCode(hashCode) {}

    const std::string& FileSystemName() const { return m_FileSystemName; }
    bool UseFileSystem() const { return !m_FileSystemName.empty(); }
    LoadType GetLoadType() const { return m_LoadType; }
    int32_t Length() const { return m_Length; }
    int32_t HashCode() const { return m_HashCode; }

    std::string m_FileSystemName;
    LoadType m_LoadType = LoadType::LoadFromFile;
    int32_t m_Length = 0;
    int32_t m_HashCode = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
