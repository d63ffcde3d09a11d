/*
 * Holds a group's names in a vector that grows by appending and is put in order, without repeats,
 * at the next read. Code that reads the names goes through SortedNames, which does that work only
 * when something was added. Ready figures are worked out on each call from the shared resource
 * table, while the total lengths are running sums kept by AddResource.
 */
#include "resource/framework/resource/ResourceGroup.h"

#include <algorithm>

#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

ResourceGroup::ResourceGroup(std::string name, std::shared_ptr<ResourceInfoTable> resourceInfos)
    : m_Name(std::move(name)), m_ResourceInfos(std::move(resourceInfos)) {
    // The member is tested, not the parameter, which has already been moved from.
    if (!m_ResourceInfos) throw ResFrameworkException("Resource infos is invalid.");
}

int32_t ResourceGroup::ReadyCount() const {
    int32_t count = 0;
    for (const ResourceName& name : SortedNames()) {
        auto it = m_ResourceInfos->find(name);
        // A name with no entry in the table counts as not ready, so it holds Ready() at false
        // until an entry appears and is ready.
        if (it != m_ResourceInfos->end() && it->second->Ready()) ++count;
    }
    return count;
}

int64_t ResourceGroup::ReadyLength() const {
    int64_t length = 0;
    for (const ResourceName& name : SortedNames()) {
        auto it = m_ResourceInfos->find(name);
        // The length comes from the table's entry, not from the one handed to AddResource.
        if (it != m_ResourceInfos->end() && it->second->Ready()) length += it->second->Length();
    }
    return length;
}

float ResourceGroup::Progress() const {
    // With 30 of 120 bytes ready this gives 0.25. A total of zero answers 1, which avoids dividing
    // by zero and shows an empty group as finished. Dividing as double keeps large byte counts
    // from being rounded to float first.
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
    for (const ResourceName& name : SortedNames()) results->push_back(name.FullName());
}

std::vector<ResourceName> ResourceGroup::InternalGetResourceNames() const {
    std::vector<ResourceName> names;
    InternalGetResourceNames(&names);
    return names;
}

void ResourceGroup::InternalGetResourceNames(std::vector<ResourceName>* results) const {
    if (results == nullptr) throw ResFrameworkException("Results is invalid.");
    results->clear();
    const std::vector<ResourceName>& names = SortedNames();
    results->insert(results->end(), names.begin(), names.end());
}

void ResourceGroup::AddResource(const ResourceName& resourceName, int32_t length, int32_t zipLength) {
    // m_SortedCount is left alone: the size now exceeds it, which tells SortedNames that there is
    // work to do.
    m_ResourceNames.push_back(resourceName);
    m_TotalLength += length;
    m_TotalZipLength += zipLength;
}

bool ResourceGroup::HasResource(const ResourceName& resourceName) const {
    const std::vector<ResourceName>& names = SortedNames();
    // The search must use the comparer the names were sorted with, or it could miss names that are
    // present.
    return std::binary_search(names.begin(), names.end(), resourceName, ResourceNameComparer());
}

const std::vector<ResourceName>& ResourceGroup::SortedNames() const {
    // Equal counts mean nothing was added since the last read. The returned reference is to the
    // live vector, so do not hold it across an AddResource call, which may reallocate it.
    if (m_SortedCount == m_ResourceNames.size()) return m_ResourceNames;
    // Stable sort and merge, so of names listed twice the first one added stays, as a set keeps it; a few
    // names added after a read cost a merge, not a full sort.
    const auto tail = m_ResourceNames.begin() + static_cast<std::ptrdiff_t>(m_SortedCount);
    // With a, c already sorted and b, a appended, the tail becomes a, b, the merge gives a, a, b,
    // c with the older a in front, and unique leaves a, b, c, so the count becomes 3.
    std::stable_sort(tail, m_ResourceNames.end(), ResourceNameComparer());
    std::inplace_merge(m_ResourceNames.begin(), tail, m_ResourceNames.end(), ResourceNameComparer());
    auto last = std::unique(m_ResourceNames.begin(), m_ResourceNames.end(),
                            [](const ResourceName& a, const ResourceName& b) { return a.CompareTo(b) == 0; });
    m_ResourceNames.erase(last, m_ResourceNames.end());
    m_SortedCount = m_ResourceNames.size();
    return m_ResourceNames;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
