/*
 * Runs one web request at a time for an agent and reports its end through a complete or an error
 * event. Both Request forms check the handlers and go through Send, which drops the previous
 * request and starts the new one. Poll, called every frame, looks at the held request, raises one
 * event when it has ended and then lets it go. Reset may be called at any point, also from inside
 * a handler.
 */
#include "resource/runtime/helpers/EngineWebRequestAgentHelper.h"

#include "engine/reflect/Registration.h"
#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/Utility.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/helpers/WWWFormInfo.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::WebRequestAgentHelperBase,
                     "Travok.Managers.ResourceManagerV2.Runtime.WebRequestAgentHelperBase", "Assembly-CSharp")
    .Base<Engine::Component>();
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::EngineWebRequestAgentHelper,
                     "Travok.Managers.ResourceManagerV2.Runtime.EngineWebRequestAgentHelper", "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::WebRequestAgentHelperBase>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

using namespace Framework;
using namespace Framework::WebRequest;

namespace {
// Gives event arguments back to the pool when the scope ends, also when a handler throws. It holds
// a reference to the caller's pointer and empties it, so it must be declared after that pointer.
// Handlers must not keep the arguments beyond the call.
template <typename T>
struct ReleaseAfter {
    std::shared_ptr<T>& e;
    ~ReleaseAfter() { ReferencePool::Release(std::move(e)); }
};
}  // namespace

EngineWebRequestAgentHelper::~EngineWebRequestAgentHelper() { Dispose(); }

// Both handlers are required before sending, because it is not known yet which of the two Poll
// will need.
bool EngineWebRequestAgentHelper::HasHandlers() const {
    if (!m_WebRequestAgentHelperCompleteEventHandler.IsEmpty() && !m_WebRequestAgentHelperErrorEventHandler.IsEmpty())
        return true;
    Log::Fatal("Web request agent helper handler is invalid.");
    return false;
}

void EngineWebRequestAgentHelper::Request(const std::string& webRequestUri, const ResFrameworkUserData& userData) {
    if (!HasHandlers()) return;
    std::shared_ptr<WWWFormInfo> info = WWWFormInfo::From(userData);
    if (info && info->WWWForm())
        Send(Engine::WebRequest::Post(webRequestUri, *info->WWWForm()));
    else
        Send(Engine::WebRequest::Get(webRequestUri));
}

void EngineWebRequestAgentHelper::Request(const std::string& webRequestUri, const std::vector<uint8_t>& postData,
                                          const ResFrameworkUserData& userData) {
    (void)userData;
    if (!HasHandlers()) return;
    // The string_view picks the text form of Post, not the one for an engine form used above.
    Send(Engine::WebRequest::Post(webRequestUri, std::string_view(Utility::Converter::GetString(postData))));
}

void EngineWebRequestAgentHelper::Send(std::shared_ptr<Engine::WebRequest> request) {
    Reset();
    // After Dispose a new request is let go unsent, so a destroyed component starts no more
    // traffic.
    if (m_Disposed) return;
    m_EngineWebRequest = std::move(request);
    m_EngineWebRequest->SendWebRequest();
}

void EngineWebRequestAgentHelper::Poll() {
    // The local copy keeps the request alive while a handler calls Reset or starts another one,
    // and lets the end of this method tell whether it is still the current one.
    std::shared_ptr<Engine::WebRequest> request = m_EngineWebRequest;
    if (!request || !request->IsDone()) return;
    if (request->IsNetworkError() || request->IsHttpError()) {
        auto e = WebRequestAgentHelperErrorEventArgs::Create(request->Error());
        ReleaseAfter<WebRequestAgentHelperErrorEventArgs> release{e};
        m_WebRequestAgentHelperErrorEventHandler.Invoke(*e);
    } else if (request->GetDownloadHandler() && request->GetDownloadHandler()->IsDone()) {
        // The bytes get a shared buffer of their own, since the request they come from is disposed
        // once the event is over.
        auto bytes = std::make_shared<const std::vector<uint8_t>>(request->GetDownloadHandler()->Data());
        auto e = WebRequestAgentHelperCompleteEventArgs::Create(std::move(bytes));
        ReleaseAfter<WebRequestAgentHelperCompleteEventArgs> release{e};
        m_WebRequestAgentHelperCompleteEventHandler.Invoke(*e);
    } else {
        // Not failed, but the body is not complete yet: the request stays and is looked at again
        // on the next poll.
        return;
    }
    // Reported once: a request nobody reset is not reported again next frame.
    if (m_EngineWebRequest == request) Reset();
}

void EngineWebRequestAgentHelper::Reset() {
    if (!m_EngineWebRequest) return;
    m_EngineWebRequest->Dispose();
    m_EngineWebRequest.reset();
}

// Reached from OnDestroy and again from the destructor; the flag makes the second call do nothing.
void EngineWebRequestAgentHelper::Dispose() {
    if (m_Disposed) return;
    m_Disposed = true;
    Reset();
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
