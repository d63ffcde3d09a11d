/*
 * Two layers of records describe the same request. The helper's complete and error records hold
 * just a body or a message, since the agent receiving them knows its task. The manager then builds
 * start, success and failure records that add the serial id, the uri and the user data, so a
 * subscriber can match them to its call. Getters return references into the record, which hold
 * good only until it is cleared.
 */
#pragma once
// The web-request module's records: what the manager reports to its subscribers and what an agent helper
// reports to its agent. All come from the reference pool and go back after their handlers ran.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkEventArgs.h"
#include "resource/framework/base/ResFrameworkObject.h"

namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest {

// A response body shared by the records that carry it (never copied on the way to the caller).
using WebResponseBytes = std::shared_ptr<const std::vector<uint8_t>>;

// Announces a request that an agent has taken but not yet passed to its helper.
class WebRequestStartEventArgs final : public ResFrameworkEventArgs {
public:
    // The number AddWebRequest returned for this request.
    int32_t SerialId() const { return m_SerialId; }
    const std::string& WebRequestUri() const { return m_WebRequestUri; }
    // The object given to AddWebRequest, handed back untouched; empty when the caller gave none.
    const ResFrameworkUserData& UserData() const { return m_UserData; }
    static std::shared_ptr<WebRequestStartEventArgs> Create(int32_t serialId, std::string webRequestUri,
                                                            ResFrameworkUserData userData);
    void Clear() override;

private:
    int32_t m_SerialId = 0;
    std::string m_WebRequestUri;
    ResFrameworkUserData m_UserData;
};

// Raised for a completed request. The body is whatever the helper delivered, and it may be empty.
class WebRequestSuccessEventArgs final : public ResFrameworkEventArgs {
public:
    int32_t SerialId() const { return m_SerialId; }
    const std::string& WebRequestUri() const { return m_WebRequestUri; }
    const ResFrameworkUserData& UserData() const { return m_UserData; }
    // Never fails on a missing body: that case gives an empty array. The reference must not
    // outlive the event.
    const std::vector<uint8_t>& GetWebResponseBytes() const;
    // Copy this pointer to keep the body after the event without copying its bytes; it may be
    // null.
    const WebResponseBytes& WebResponseBytesShared() const { return m_WebResponseBytes; }
    static std::shared_ptr<WebRequestSuccessEventArgs> Create(int32_t serialId, std::string webRequestUri,
                                                              WebResponseBytes webResponseBytes,
                                                              ResFrameworkUserData userData);
    void Clear() override;

private:
    int32_t m_SerialId = 0;
    std::string m_WebRequestUri;
    WebResponseBytes m_WebResponseBytes;
    ResFrameworkUserData m_UserData;
};

// Carries a message in place of a body, and is used for time-outs and refused requests as well as
// helper errors.
class WebRequestFailureEventArgs final : public ResFrameworkEventArgs {
public:
    int32_t SerialId() const { return m_SerialId; }
    const std::string& WebRequestUri() const { return m_WebRequestUri; }
    // Reads "Timeout" when the agent gave up waiting; otherwise it is the text from the helper or
    // from the exception it threw.
    const std::string& ErrorMessage() const { return m_ErrorMessage; }
    const ResFrameworkUserData& UserData() const { return m_UserData; }
    static std::shared_ptr<WebRequestFailureEventArgs> Create(int32_t serialId, std::string webRequestUri,
                                                              std::string errorMessage, ResFrameworkUserData userData);
    void Clear() override;

private:
    int32_t m_SerialId = 0;
    std::string m_WebRequestUri;
    std::string m_ErrorMessage;
    ResFrameworkUserData m_UserData;
};

// Sent from helper to agent, which passes the shared body on and leaves the record behind.
class WebRequestAgentHelperCompleteEventArgs final : public ResFrameworkEventArgs {
public:
    const std::vector<uint8_t>& GetWebResponseBytes() const;
    const WebResponseBytes& WebResponseBytesShared() const { return m_WebResponseBytes; }
    static std::shared_ptr<WebRequestAgentHelperCompleteEventArgs> Create(WebResponseBytes webResponseBytes);
    // Releases one share of the body; the success record made from it holds its own.
    void Clear() override { m_WebResponseBytes.reset(); }

private:
    WebResponseBytes m_WebResponseBytes;
};

// Comes from the helper, or from the agent itself when a request runs out of time.
class WebRequestAgentHelperErrorEventArgs final : public ResFrameworkEventArgs {
public:
    const std::string& ErrorMessage() const { return m_ErrorMessage; }
    static std::shared_ptr<WebRequestAgentHelperErrorEventArgs> Create(std::string errorMessage);
    void Clear() override { m_ErrorMessage.clear(); }

private:
    std::string m_ErrorMessage;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest
