/*
 * Queues web requests and reports how each one went through three events. A helper has to be added
 * before the first request, because it is the helpers that carry requests out. The short
 * AddWebRequest forms fill in the arguments left out and forward to the one virtual form. The
 * serial id it returns is the handle for RemoveWebRequest and comes back in the event records,
 * which is how a subscriber tells its own requests from those of others.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "resource/framework/webrequest/IWebRequestAgentHelper.h"
#include "resource/framework/base/ResFrameworkObject.h"
#include "resource/framework/core/TaskPool.h"
#include "resource/framework/webrequest/WebRequestEventArgs.h"

namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest {

// Handlers get the manager as sender and a pooled record they must not keep.
using WebRequestStartEvent = Engine::Event<const ResFrameworkObject&, const WebRequestStartEventArgs&>;
using WebRequestSuccessEvent = Engine::Event<const ResFrameworkObject&, const WebRequestSuccessEventArgs&>;
using WebRequestFailureEvent = Engine::Event<const ResFrameworkObject&, const WebRequestFailureEventArgs&>;

// The web-request module: short requests whose whole answer is wanted in memory.
class IWebRequestManager {
public:
    using PostData = std::optional<std::vector<uint8_t>>;

    virtual ~IWebRequestManager() = default;

    virtual int32_t TotalAgentCount() const = 0;
    virtual int32_t FreeAgentCount() const = 0;
    virtual int32_t WorkingAgentCount() const = 0;
    virtual int32_t WaitingTaskCount() const = 0;
    // Applies to requests added afterwards.
    virtual float Timeout() const = 0;
    // In seconds, compared with the real time that passes once the helper has the request. Zero
    // makes a request fail on the first update of its agent.
    virtual void SetTimeout(float value) = 0;

    // Raised before the helper is given the request, so a handler that removes it here keeps it
    // from being sent.
    virtual WebRequestStartEvent& WebRequestStart() = 0;
    virtual WebRequestSuccessEvent& WebRequestSuccess() = 0;
    // Covers more than errors reported by the helper: a timeout and a request the helper refuses
    // by throwing end here too.
    virtual WebRequestFailureEvent& WebRequestFailure() = 0;

    // A null helper throws.
    virtual void AddWebRequestAgentHelper(std::shared_ptr<IWebRequestAgentHelper> webRequestAgentHelper) = 0;

    int32_t AddWebRequest(const std::string& webRequestUri) { return AddWebRequest(webRequestUri, PostData(), 0, {}); }
    // The bytes are taken by value and moved on, so a caller that moves its array in pays for no
    // copy. Wrapping them in PostData marks them as present even when the array is empty.
    int32_t AddWebRequest(const std::string& webRequestUri, std::vector<uint8_t> postData) {
        return AddWebRequest(webRequestUri, PostData(std::move(postData)), 0, {});
    }
    int32_t AddWebRequest(const std::string& webRequestUri, int32_t priority) {
        return AddWebRequest(webRequestUri, PostData(), priority, {});
    }
    int32_t AddWebRequest(const std::string& webRequestUri, const ResFrameworkUserData& userData) {
        return AddWebRequest(webRequestUri, PostData(), 0, userData);
    }
    int32_t AddWebRequest(const std::string& webRequestUri, std::vector<uint8_t> postData, int32_t priority) {
        return AddWebRequest(webRequestUri, PostData(std::move(postData)), priority, {});
    }
    int32_t AddWebRequest(const std::string& webRequestUri, std::vector<uint8_t> postData,
                          const ResFrameworkUserData& userData) {
        return AddWebRequest(webRequestUri, PostData(std::move(postData)), 0, userData);
    }
    int32_t AddWebRequest(const std::string& webRequestUri, int32_t priority, const ResFrameworkUserData& userData) {
        return AddWebRequest(webRequestUri, PostData(), priority, userData);
    }
    // None for post data sends a GET; any array (an empty one too) a POST.
    virtual int32_t AddWebRequest(const std::string& webRequestUri, PostData postData, int32_t priority,
                                  const ResFrameworkUserData& userData) = 0;

    virtual bool RemoveWebRequest(int32_t serialId) = 0;
    virtual void RemoveAllWebRequests() = 0;
    virtual std::vector<TaskInfo> GetAllWebRequestInfos() const = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest
