/*
 * Downloads a whole file or a byte range and passes the body on piece by piece while it arrives.
 * The three Download forms differ only in the Range header they give to Send, which starts the
 * request with a DownloadHandler pointing back at this helper. Received pieces go from that
 * handler to OnReceived, which raises the bytes event and then the length events. Poll, called
 * every frame, reports the end as completion or error. Reset cuts the link between handler and
 * helper before it ends the request, so a late piece finds no owner.
 */
#include "resource/runtime/helpers/EngineWebRequestDownloadAgentHelper.h"

#include <algorithm>

#include "engine/net/DownloadHandler.h"
#include "engine/reflect/Registration.h"
#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/Utility.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/settings/ResourceSettings.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::DownloadAgentHelperBase,
                     "Travok.Managers.ResourceManagerV2.Runtime.DownloadAgentHelperBase", "Assembly-CSharp")
    .Base<Engine::Component>();
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::EngineWebRequestDownloadAgentHelper,
                     "Travok.Managers.ResourceManagerV2.Runtime.EngineWebRequestDownloadAgentHelper", "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::DownloadAgentHelperBase>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

using namespace Framework;
using namespace Framework::Download;

// Hands each received piece, where the transport left it, to the helper that is still waiting for it.
class EngineWebRequestDownloadAgentHelper::DownloadHandler final
    : public Engine::DownloadHandler,
      public std::enable_shared_from_this<EngineWebRequestDownloadAgentHelper::DownloadHandler> {
public:
    // The owner is a plain pointer that keeps nothing alive: the helper must call Detach before it
    // goes away, which Reset does.
    explicit DownloadHandler(EngineWebRequestDownloadAgentHelper* owner) : m_Owner(owner) {}
    void Detach() { m_Owner = nullptr; }

protected:
    bool ReceiveData(const uint8_t* data, int length) override {
        // The owner may reset (and drop us) while handling the piece.
        auto keep = shared_from_this();
        if (m_Owner == nullptr) return false;
        m_Owner->OnReceived(data, length);
        // False when the download was reset while the piece was handled, also when a handler has
        // already started another one: that one has its own DownloadHandler.
        return m_Owner != nullptr;
    }

private:
    EngineWebRequestDownloadAgentHelper* m_Owner;
};

EngineWebRequestDownloadAgentHelper::EngineWebRequestDownloadAgentHelper() = default;

EngineWebRequestDownloadAgentHelper::~EngineWebRequestDownloadAgentHelper() { Dispose(); }

void EngineWebRequestDownloadAgentHelper::Download(const std::string& downloadUri, const ResFrameworkUserData& userData) {
    (void)userData;
    // An empty range means no Range header, so the whole file is asked for.
    Send(downloadUri, std::string());
}

void EngineWebRequestDownloadAgentHelper::Download(const std::string& downloadUri, int64_t fromPosition,
                                                   const ResFrameworkUserData& userData) {
    (void)userData;
    // An open range: fromPosition 100 gives "bytes=100-", everything from the 101st byte to the
    // end.
    Send(downloadUri, Utility::Text::Format("bytes={0}-", fromPosition));
}

void EngineWebRequestDownloadAgentHelper::Download(const std::string& downloadUri, int64_t fromPosition,
                                                   int64_t toPosition, const ResFrameworkUserData& userData) {
    (void)userData;
    // Both ends are included, as HTTP defines it: 100 and 199 give "bytes=100-199", which is 100
    // bytes.
    Send(downloadUri, Utility::Text::Format("bytes={0}-{1}", fromPosition, toPosition));
}

void EngineWebRequestDownloadAgentHelper::Send(const std::string& downloadUri, const std::string& range) {
    // All four handlers must be there before anything is sent; otherwise the call only logs, and a
    // download already running goes on.
    if (m_DownloadAgentHelperUpdateBytesEventHandler.IsEmpty() || m_DownloadAgentHelperUpdateLengthEventHandler.IsEmpty() ||
        m_DownloadAgentHelperCompleteEventHandler.IsEmpty() || m_DownloadAgentHelperErrorEventHandler.IsEmpty()) {
        Log::Fatal("Download agent helper handler is invalid.");
        return;
    }
    Reset();
    if (m_Disposed) return;
    auto request = Engine::WebRequest::Create(downloadUri, Engine::WebRequest::kMethodGet);
    if (ResourceSettings::DownloadRequestHeaderGzip()) request->SetRequestHeader("Accept-Encoding", "gzip");
    if (!range.empty()) request->SetRequestHeader("Range", range);
    // A new handler for each request, since Reset detaches the old one for good. It is set on the
    // request before sending, so that the first piece already finds it.
    m_DownloadHandler = std::make_shared<DownloadHandler>(this);
    request->SetDownloadHandler(m_DownloadHandler);
    m_EngineWebRequest = request;
    request->SendWebRequest();
}

// The piece is written out once, as it arrived; its progress is reported in steps of at most
// CachedBytesLength, as many and as large as a receive buffer of that size would have given.
void EngineWebRequestDownloadAgentHelper::OnReceived(const uint8_t* data, int length) {
    {
        auto e = DownloadAgentHelperUpdateBytesEventArgs::Create(std::span<const uint8_t>(data, static_cast<size_t>(length)),
                                                                 0, length);
        struct Release {
            std::shared_ptr<DownloadAgentHelperUpdateBytesEventArgs>& e;
            ~Release() { ReferencePool::Release(std::move(e)); }
        } release{e};
        m_DownloadAgentHelperUpdateBytesEventHandler.Invoke(*e);
    }
    // A piece of 10000 bytes is reported as 4096, 4096 and 1808. The steps add up to the length of
    // the piece unless a handler ends the download on the way; an empty piece gives no length
    // event.
    for (int done = 0; done < length;) {
        // The handlers may have ended the download.
        if (!m_DownloadHandler) return;
        const int step = std::min(length - done, CachedBytesLength);
        done += step;
        auto e = DownloadAgentHelperUpdateLengthEventArgs::Create(step);
        struct Release {
            std::shared_ptr<DownloadAgentHelperUpdateLengthEventArgs>& e;
            ~Release() { ReferencePool::Release(std::move(e)); }
        } release{e};
        m_DownloadAgentHelperUpdateLengthEventHandler.Invoke(*e);
    }
}

void EngineWebRequestDownloadAgentHelper::Poll() {
    // Handlers may reset this helper or start the next download; the local copy keeps the finished
    // request alive until the comparison at the end.
    std::shared_ptr<Engine::WebRequest> request = m_EngineWebRequest;
    if (!request || !request->IsDone()) return;
    if (request->IsNetworkError() || request->IsHttpError()) {
        // 416 is the HTTP status for a range the server cannot satisfy. The flag sets this case
        // apart from other failures for the error handler.
        auto e = DownloadAgentHelperErrorEventArgs::Create(request->ResponseCode() == 416, request->Error());
        struct Release {
            std::shared_ptr<DownloadAgentHelperErrorEventArgs>& e;
            ~Release() { ReferencePool::Release(std::move(e)); }
        } release{e};
        m_DownloadAgentHelperErrorEventHandler.Invoke(*e);
    } else if (request->GetDownloadHandler() && request->GetDownloadHandler()->IsDone()) {
        // The body went out through OnReceived already, so completion carries only the number of
        // bytes.
        auto e = DownloadAgentHelperCompleteEventArgs::Create(static_cast<int64_t>(request->DownloadedBytes()));
        struct Release {
            std::shared_ptr<DownloadAgentHelperCompleteEventArgs>& e;
            ~Release() { ReferencePool::Release(std::move(e)); }
        } release{e};
        m_DownloadAgentHelperCompleteEventHandler.Invoke(*e);
    } else {
        return;
    }
    // Reported once: a request nobody reset is not reported again next frame.
    if (m_EngineWebRequest == request) Reset();
}

void EngineWebRequestDownloadAgentHelper::Reset() {
    if (m_DownloadHandler) {
        // Detach comes before Abort, so that a piece delivered while the request is being stopped
        // is refused and not passed to the helper.
        m_DownloadHandler->Detach();
        m_DownloadHandler.reset();
    }
    if (m_EngineWebRequest) {
        m_EngineWebRequest->Abort();
        m_EngineWebRequest->Dispose();
        m_EngineWebRequest.reset();
    }
}

// Runs from OnDestroy and from the destructor, and acts once. The flag is set before Reset, and
// Send checks it, so no download starts afterwards.
void EngineWebRequestDownloadAgentHelper::Dispose() {
    if (m_Disposed) return;
    m_Disposed = true;
    Reset();
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
