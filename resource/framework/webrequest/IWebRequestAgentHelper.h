#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "resource/framework/base/ResFrameworkObject.h"
#include "resource/framework/webrequest/WebRequestEventArgs.h"

namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest {

// The engine-side worker behind one web-request agent: one request at a time, answered by exactly one
// completion (the whole body) or one error.
class IWebRequestAgentHelper {
public:
    virtual ~IWebRequestAgentHelper() = default;

    virtual Engine::Event<const WebRequestAgentHelperCompleteEventArgs&>& WebRequestAgentHelperComplete() = 0;
    virtual Engine::Event<const WebRequestAgentHelperErrorEventArgs&>& WebRequestAgentHelperError() = 0;

    virtual void Request(const std::string& webRequestUri, const ResFrameworkUserData& userData) = 0;
    virtual void Request(const std::string& webRequestUri, const std::vector<uint8_t>& postData,
                         const ResFrameworkUserData& userData) = 0;
    virtual void Reset() = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest
