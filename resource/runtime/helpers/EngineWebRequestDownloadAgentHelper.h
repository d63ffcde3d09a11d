#pragma once
// EngineWebRequestDownloadAgentHelper: a download agent's helper over the engine's web request. Every
// piece of the body is reported once as bytes, where the transport received it (so it is written out once,
// with no copy on the way), then as lengths of at most CachedBytesLength each; the end is reported as
// completion or error once per frame's poll.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/WebRequest.h"
#include "resource/runtime/helpers/DownloadAgentHelperBase.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class EngineWebRequestDownloadAgentHelper final : public DownloadAgentHelperBase {
public:
    static constexpr int32_t CachedBytesLength = 4096;

    EngineWebRequestDownloadAgentHelper();
    ~EngineWebRequestDownloadAgentHelper() override;

    Engine::Event<const Framework::Download::DownloadAgentHelperUpdateBytesEventArgs&>& DownloadAgentHelperUpdateBytes() override {
        return m_DownloadAgentHelperUpdateBytesEventHandler;
    }
    Engine::Event<const Framework::Download::DownloadAgentHelperUpdateLengthEventArgs&>& DownloadAgentHelperUpdateLength() override {
        return m_DownloadAgentHelperUpdateLengthEventHandler;
    }
    Engine::Event<const Framework::Download::DownloadAgentHelperCompleteEventArgs&>& DownloadAgentHelperComplete() override {
        return m_DownloadAgentHelperCompleteEventHandler;
    }
    Engine::Event<const Framework::Download::DownloadAgentHelperErrorEventArgs&>& DownloadAgentHelperError() override {
        return m_DownloadAgentHelperErrorEventHandler;
    }

    void Download(const std::string& downloadUri, const Framework::ResFrameworkUserData& userData) override;
    void Download(const std::string& downloadUri, int64_t fromPosition,
                  const Framework::ResFrameworkUserData& userData) override;
    void Download(const std::string& downloadUri, int64_t fromPosition, int64_t toPosition,
                  const Framework::ResFrameworkUserData& userData) override;
    void Reset() override;

    // The request in flight (for tests and diagnostics).
    const std::shared_ptr<Engine::WebRequest>& Request() const { return m_EngineWebRequest; }
    // Checks the request once; the engine calls it every frame.
    void Poll();

protected:
    void Update() override { Poll(); }
    void OnDestroy() override { Dispose(); }

private:
    class DownloadHandler;

    void Send(const std::string& downloadUri, const std::string& range);
    void Dispose();
    void OnReceived(const uint8_t* data, int length);

    std::shared_ptr<Engine::WebRequest> m_EngineWebRequest;
    std::shared_ptr<DownloadHandler> m_DownloadHandler;
    bool m_Disposed = false;
    Engine::Event<const Framework::Download::DownloadAgentHelperUpdateBytesEventArgs&> m_DownloadAgentHelperUpdateBytesEventHandler;
    Engine::Event<const Framework::Download::DownloadAgentHelperUpdateLengthEventArgs&> m_DownloadAgentHelperUpdateLengthEventHandler;
    Engine::Event<const Framework::Download::DownloadAgentHelperCompleteEventArgs&> m_DownloadAgentHelperCompleteEventHandler;
    Engine::Event<const Framework::Download::DownloadAgentHelperErrorEventArgs&> m_DownloadAgentHelperErrorEventHandler;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
