/*
 * Fills the pooled records that carry a request's progress and empties them again. Each Create
 * takes a record from the reference pool and moves its arguments in; each Clear puts the fields
 * back to what a new record holds. Response bodies are passed on as shared pointers, so the
 * agent's record and the manager's record can point to the same bytes. A field added to a record
 * belongs in both its Create and its Clear, or a reused record shows the value of an earlier
 * request.
 */
#include "resource/framework/webrequest/WebRequestEventArgs.h"

namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest {

namespace {
// A null body reads as zero bytes. The static vector gives that case something lasting to refer
// to, where a temporary would leave the caller with a dangling reference.
const std::vector<uint8_t>& BytesOf(const WebResponseBytes& bytes) {
    static const std::vector<uint8_t> kNone;
    return bytes ? *bytes : kNone;
}
}  // namespace

std::shared_ptr<WebRequestStartEventArgs> WebRequestStartEventArgs::Create(int32_t serialId, std::string webRequestUri,
                                                                           ResFrameworkUserData userData) {
    // The record may have served before, so every field is set rather than left to its default.
    auto e = ReferencePool::Acquire<WebRequestStartEventArgs>();
    e->m_SerialId = serialId;
    e->m_WebRequestUri = std::move(webRequestUri);
    e->m_UserData = std::move(userData);
    return e;
}

void WebRequestStartEventArgs::Clear() {
    m_SerialId = 0;
    m_WebRequestUri.clear();
    // Drops this record's hold on the caller's object, which an idle record would otherwise keep
    // alive.
    m_UserData.reset();
}

const std::vector<uint8_t>& WebRequestSuccessEventArgs::GetWebResponseBytes() const { return BytesOf(m_WebResponseBytes); }

std::shared_ptr<WebRequestSuccessEventArgs> WebRequestSuccessEventArgs::Create(int32_t serialId,
                                                                               std::string webRequestUri,
                                                                               WebResponseBytes webResponseBytes,
                                                                               ResFrameworkUserData userData) {
    auto e = ReferencePool::Acquire<WebRequestSuccessEventArgs>();
    e->m_SerialId = serialId;
    e->m_WebRequestUri = std::move(webRequestUri);
    // Moves the pointer, not the bytes; a null one is accepted and reads as an empty body.
    e->m_WebResponseBytes = std::move(webResponseBytes);
    e->m_UserData = std::move(userData);
    return e;
}

void WebRequestSuccessEventArgs::Clear() {
    m_SerialId = 0;
    m_WebRequestUri.clear();
    // Gives up only this record's share. A handler that copied the shared pointer still has the
    // body afterwards.
    m_WebResponseBytes.reset();
    m_UserData.reset();
}

std::shared_ptr<WebRequestFailureEventArgs> WebRequestFailureEventArgs::Create(int32_t serialId,
                                                                               std::string webRequestUri,
                                                                               std::string errorMessage,
                                                                               ResFrameworkUserData userData) {
    auto e = ReferencePool::Acquire<WebRequestFailureEventArgs>();
    e->m_SerialId = serialId;
    e->m_WebRequestUri = std::move(webRequestUri);
    e->m_ErrorMessage = std::move(errorMessage);
    e->m_UserData = std::move(userData);
    return e;
}

void WebRequestFailureEventArgs::Clear() {
    m_SerialId = 0;
    m_WebRequestUri.clear();
    // References obtained earlier from ErrorMessage() see the text vanish here, so a handler that
    // needs it later has to copy the string.
    m_ErrorMessage.clear();
    m_UserData.reset();
}

const std::vector<uint8_t>& WebRequestAgentHelperCompleteEventArgs::GetWebResponseBytes() const {
    return BytesOf(m_WebResponseBytes);
}

std::shared_ptr<WebRequestAgentHelperCompleteEventArgs> WebRequestAgentHelperCompleteEventArgs::Create(
    WebResponseBytes webResponseBytes) {
    // No serial id is set: the helper works for one agent, and that agent knows which task is
    // running.
    auto e = ReferencePool::Acquire<WebRequestAgentHelperCompleteEventArgs>();
    e->m_WebResponseBytes = std::move(webResponseBytes);
    return e;
}

std::shared_ptr<WebRequestAgentHelperErrorEventArgs> WebRequestAgentHelperErrorEventArgs::Create(std::string errorMessage) {
    auto e = ReferencePool::Acquire<WebRequestAgentHelperErrorEventArgs>();
    e->m_ErrorMessage = std::move(errorMessage);
    return e;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest
