#pragma once
// EngineWebRequestAgentHelper: a web-request agent's helper over the engine's web request: a GET, a POST
// of an engine form, or a POST of text as a URL-encoded form body. The whole answer is reported once the
// request has ended.
#include <memory>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"
#include "resource/runtime/helpers/WebRequestAgentHelperBase.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class EngineWebRequestAgentHelper final : public WebRequestAgentHelperBase {
public:
    EngineWebRequestAgentHelper() = default;
    ~EngineWebRequestAgentHelper() override;

    Engine::Event<const Framework::WebRequest::WebRequestAgentHelperCompleteEventArgs&>& WebRequestAgentHelperComplete() override {
        return m_WebRequestAgentHelperCompleteEventHandler;
    }
    Engine::Event<const Framework::WebRequest::WebRequestAgentHelperErrorEventArgs&>& WebRequestAgentHelperError() override {
        return m_WebRequestAgentHelperErrorEventHandler;
    }

    // The user data is the component's WWWFormInfo; its form, when present, is posted. Other user data
    // (the module used directly) sends a GET.
    void Request(const std::string& webRequestUri, const Framework::ResFrameworkUserData& userData) override;
    // Posts the bytes, read as UTF-8 text, as a URL-encoded form body.
    void Request(const std::string& webRequestUri, const std::vector<uint8_t>& postData,
                 const Framework::ResFrameworkUserData& userData) override;
    void Reset() override;

    const std::shared_ptr<Engine::WebRequest>& GetRequest() const { return m_EngineWebRequest; }
    // Checks the request once; the engine calls it every frame.
    void Poll();

protected:
    void Update() override { Poll(); }
    void OnDestroy() override { Dispose(); }

private:
    bool HasHandlers() const;
    void Send(std::shared_ptr<Engine::WebRequest> request);
    void Dispose();

    std::shared_ptr<Engine::WebRequest> m_EngineWebRequest;
    bool m_Disposed = false;
    Engine::Event<const Framework::WebRequest::WebRequestAgentHelperCompleteEventArgs&> m_WebRequestAgentHelperCompleteEventHandler;
    Engine::Event<const Framework::WebRequest::WebRequestAgentHelperErrorEventArgs&> m_WebRequestAgentHelperErrorEventHandler;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
