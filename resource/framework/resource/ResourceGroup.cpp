#include "resource/framework/resource/ResourceGroup.h"

#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

ResourceGroup::ResourceGroup(std::string name, std::shared_ptr<ResourceInfoTable> resourceInfos)
    : m_Name(std::move(name)), m_ResourceInfos(std::move(resourceInfos)) {
    if (!m_ResourceInfos) throw ResFrameworkException("Resource infos is invalid.");
}

int32_t ResourceGroup::ReadyCount() const {
    int32_t count = 0;
    for (const ResourceName& name : m_ResourceNames) {
        auto it = m_ResourceInfos->find(name);
        if (it != m_ResourceInfos->end() && it->second->Ready()) ++count;
    }
    return count;
}

int64_t ResourceGroup::ReadyLength() const {
    int64_t length = 0;
    for (const ResourceName& name : m_ResourceNames) {
        auto it = m_ResourceInfos->find(name);
        if (it != m_ResourceInfos->end() && it->second->Ready()) length += it->second->Length();
    }
    return length;
}

float ResourceGroup::Progress() const {
    return m_TotalLength > 0 ? static_cast<float>(static_cast<double>(ReadyLength()) / static_cast<double>(m_TotalLength))
                             : 1.0f;
}

std::vector<std::string> ResourceGroup::GetResourceNames() const {
    std::vector<std::string> names;
    GetResourceNames(&names);
    return names;
}

void ResourceGroup::GetResourceNames(std::vector<std::string>* results) const {
    if (results == nullptr) throw ResFrameworkException("Results is invalid.");
    results->clear();
    for (const ResourceName& name : m_ResourceNames) results->push_back(name.FullName());
}

std::vector<ResourceName> ResourceGroup::InternalGetResourceNames() const {
    std::vector<ResourceName> names;
    InternalGetResourceNames(&names);
    return names;
}

void ResourceGroup::InternalGetResourceNames(std::vector<ResourceName>* results) const {
    if (results == nullptr) throw ResFrameworkException("Results is invalid.");
    results->clear();
    results->insert(results->end(), m_ResourceNames.begin(), m_ResourceNames.end());
}

void ResourceGroup::AddResource(const ResourceName& resourceName, int32_t length, int32_t zipLength) {
    m_ResourceNames.insert(resourceName);
    m_TotalLength += length;
    m_TotalZipLength += zipLength;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
