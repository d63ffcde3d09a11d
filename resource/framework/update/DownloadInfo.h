#pragma once
// DownloadInfo: one resource waiting to be fetched, as the updater reports it to callers. The callbacks
// of the update operations live here too.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Delegate.h"
#include "resource/framework/resource/IResourceGroup.h"
#include "resource/framework/versionlist/ResourceName.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

struct DownloadInfo {
    int32_t Length = 0;
    int32_t HashCode = 0;
    int32_t ZipLength = 0;
    int32_t ZipHashCode = 0;
    // The full remote address and the local target.
    std::string Url;
    std::string Path;
    Resource::ResourceName ResourceName;
    bool IsModified = false;

    DownloadInfo Copy() const { return *this; }
};

using UpdateResourcesCompleteCallback =
    Engine::Delegate<void(const std::shared_ptr<IResourceGroup>& resourceGroup, bool result)>;
// fileSize is the sum of the waiting files' compressed lengths, in 64 bits.
using UpdateResourcesWaitingRetryCallback = Engine::Delegate<void(const std::shared_ptr<IResourceGroup>& resourceGroup,
                                                                  int32_t retryCount, int32_t fileCount, int64_t fileSize)>;
using ApplyResourcesCompleteCallback = Engine::Delegate<void(const std::string& resourcePackPath, bool result)>;
// A check that cannot finish (the remote list is missing or broken) ends with this instead of the
// completion.
using CheckResourcesFailureCallback = Engine::Delegate<void(const std::string& errorMessage)>;

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
