#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Delegate.h"
#include "resource/framework/download/DownloadEventArgs.h"
#include "resource/framework/base/ResFrameworkObject.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Download {

// The engine-side worker behind one download agent: it fetches one address at a time and reports every
// received chunk (bytes, then length), then exactly one completion or error.
class IDownloadAgentHelper {
public:
    virtual ~IDownloadAgentHelper() = default;

    virtual Engine::Event<const DownloadAgentHelperUpdateBytesEventArgs&>& DownloadAgentHelperUpdateBytes() = 0;
    virtual Engine::Event<const DownloadAgentHelperUpdateLengthEventArgs&>& DownloadAgentHelperUpdateLength() = 0;
    virtual Engine::Event<const DownloadAgentHelperCompleteEventArgs&>& DownloadAgentHelperComplete() = 0;
    virtual Engine::Event<const DownloadAgentHelperErrorEventArgs&>& DownloadAgentHelperError() = 0;

    virtual void Download(const std::string& downloadUri, const ResFrameworkUserData& userData) = 0;
    virtual void Download(const std::string& downloadUri, int64_t fromPosition, const ResFrameworkUserData& userData) = 0;
    virtual void Download(const std::string& downloadUri, int64_t fromPosition, int64_t toPosition,
                          const ResFrameworkUserData& userData) = 0;
    // Stops the request in flight, if any.
    virtual void Reset() = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Download
