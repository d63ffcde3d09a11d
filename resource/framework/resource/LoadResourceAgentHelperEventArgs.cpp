/*
 * Fills and empties the records in which the helper reports progress, read results, loaded assets
 * and errors. Each Create overwrites all the fields its record declares, moving buffers, objects
 * and text in, so the caller gives up what it passes by move. Each Clear puts the same fields back
 * to their initial values and lets go of the objects they hold. A field added to a record
 * therefore needs a line in both methods, or a reused record shows data from its previous report.
 */
#include "resource/framework/resource/LoadResourceAgentHelperEventArgs.h"

#include <algorithm>

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

std::shared_ptr<LoadResourceAgentHelperUpdateEventArgs> LoadResourceAgentHelperUpdateEventArgs::Create(
    LoadResourceProgress type, float progress) {
    auto e = ReferencePool::Acquire<LoadResourceAgentHelperUpdateEventArgs>();
    e->m_Type = type;
    e->m_Progress = progress;
    return e;
}
void LoadResourceAgentHelperUpdateEventArgs::Clear() {
    m_Type = LoadResourceProgress::Unknown;
    m_Progress = 0;
}

std::shared_ptr<LoadResourceAgentHelperReadFileCompleteEventArgs> LoadResourceAgentHelperReadFileCompleteEventArgs::Create(
    ResFrameworkObject resource) {
    auto e = ReferencePool::Acquire<LoadResourceAgentHelperReadFileCompleteEventArgs>();
    e->m_Resource = std::move(resource);
    return e;
}
void LoadResourceAgentHelperReadFileCompleteEventArgs::Clear() { m_Resource = nullptr; }

std::shared_ptr<LoadResourceAgentHelperReadBytesCompleteEventArgs>
LoadResourceAgentHelperReadBytesCompleteEventArgs::Create(std::vector<uint8_t> bytes, bool rapidly) {
    auto e = ReferencePool::Acquire<LoadResourceAgentHelperReadBytesCompleteEventArgs>();
    e->m_Bytes = std::move(bytes);
    e->m_rapidly = rapidly;
    return e;
}
void LoadResourceAgentHelperReadBytesCompleteEventArgs::Clear() {
    // Assigning a new vector gives up the old buffer, while clear() would keep its capacity, as
    // large as the last resource read, inside the idle record.
    m_Bytes = std::vector<uint8_t>();
    m_rapidly = false;
}

std::shared_ptr<LoadResourceAgentHelperParseBytesCompleteEventArgs>
LoadResourceAgentHelperParseBytesCompleteEventArgs::Create(ResFrameworkObject resource) {
    auto e = ReferencePool::Acquire<LoadResourceAgentHelperParseBytesCompleteEventArgs>();
    e->m_Resource = std::move(resource);
    return e;
}
void LoadResourceAgentHelperParseBytesCompleteEventArgs::Clear() { m_Resource = nullptr; }

std::shared_ptr<LoadResourceAgentHelperLoadCompleteEventArgs> LoadResourceAgentHelperLoadCompleteEventArgs::Create(
    ResFrameworkObject asset, std::vector<ResFrameworkObject> subAssets, bool loadResourceAll, bool rawSubAssets) {
    auto e = ReferencePool::Acquire<LoadResourceAgentHelperLoadCompleteEventArgs>();
    // The filter must run before the asset is moved into the record below, because it compares
    // against that parameter. With asset A, the list A, B, A, C becomes B, C; without rawSubAssets
    // the list is stored as given.
    if (rawSubAssets && !subAssets.empty())
        subAssets.erase(std::remove(subAssets.begin(), subAssets.end(), asset), subAssets.end());
    e->m_Asset = std::move(asset);
    e->m_SubAsset = std::move(subAssets);
    e->m_LoadResourceAll = loadResourceAll;
    return e;
}
void LoadResourceAgentHelperLoadCompleteEventArgs::Clear() {
    m_Asset = nullptr;
    // Drops the references to the sub-assets; the vector may keep its small array of slots for the
    // next report.
    m_SubAsset.clear();
    m_LoadResourceAll = false;
}

std::shared_ptr<LoadResourceAgentHelperErrorEventArgs> LoadResourceAgentHelperErrorEventArgs::Create(
    LoadResourceStatus status, std::string errorMessage) {
    auto e = ReferencePool::Acquire<LoadResourceAgentHelperErrorEventArgs>();
    e->m_Status = status;
    e->m_ErrorMessage = std::move(errorMessage);
    return e;
}
void LoadResourceAgentHelperErrorEventArgs::Clear() {
    m_Status = LoadResourceStatus::Success;
    m_ErrorMessage.clear();
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
