#pragma once
// ResourceGroup: a named set of resources (the default group has the empty name) over the manager's
// resource table, with download progress.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "resource/framework/resource/IResourceGroup.h"
#include "resource/framework/versionlist/ResourceInfo.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

using ResourceInfoTable = std::unordered_map<ResourceName, std::shared_ptr<ResourceInfo>, ResourceNameHash>;

class ResourceGroup final : public IResourceGroup {
public:
    // A none table raises "Resource infos is invalid.".
    ResourceGroup(std::string name, std::shared_ptr<ResourceInfoTable> resourceInfos);

    const std::string& Name() const override { return m_Name; }
    bool Ready() const override { return ReadyCount() >= TotalCount(); }
    int32_t TotalCount() const override { return static_cast<int32_t>(SortedNames().size()); }
    int32_t ReadyCount() const override;
    int64_t TotalLength() const override { return m_TotalLength; }
    int64_t TotalZipLength() const override { return m_TotalZipLength; }
    int64_t ReadyLength() const override;
    float Progress() const override;
    std::vector<std::string> GetResourceNames() const override;
    void GetResourceNames(std::vector<std::string>* results) const override;

    std::vector<ResourceName> InternalGetResourceNames() const;
    void InternalGetResourceNames(std::vector<ResourceName>* results) const;
    bool HasResource(const ResourceName& resourceName) const;
    // Adds the lengths to the totals even when the name was already listed.
    void AddResource(const ResourceName& resourceName, int32_t length, int32_t zipLength);
    const std::shared_ptr<ResourceInfoTable>& GetResourceInfos() const { return m_ResourceInfos; }

private:
    std::string m_Name;
    std::shared_ptr<ResourceInfoTable> m_ResourceInfos;
    // A check adds hundreds of thousands of names: they are appended and sorted once, when first read,
    // instead of paying a tree node and O(log n) per add. Main thread only, like the rest of the group.
    const std::vector<ResourceName>& SortedNames() const;

    mutable std::vector<ResourceName> m_ResourceNames;
    mutable size_t m_SortedCount = 0;
    int64_t m_TotalLength = 0;
    int64_t m_TotalZipLength = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
