#pragma once
// WebRequestAgent: runs one web request at a time on its helper; a request not finished within its
// time-out, counted from its start, fails with "Timeout".
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Delegate.h"
#include "resource/framework/webrequest/IWebRequestAgentHelper.h"
#include "resource/framework/core/TaskPool.h"
#include "resource/framework/webrequest/WebRequestTask.h"

namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest {

class WebRequestAgent final : public ITaskAgent<WebRequestTask> {
public:
    // A null helper raises "Web request agent helper is invalid.".
    explicit WebRequestAgent(std::shared_ptr<IWebRequestAgentHelper> helper);
    ~WebRequestAgent() override = default;
    WebRequestAgent(const WebRequestAgent&) = delete;
    WebRequestAgent& operator=(const WebRequestAgent&) = delete;

    std::shared_ptr<WebRequestTask> Task() const override { return m_Task; }
    float WaitTime() const { return m_WaitTime; }

    Engine::Event<WebRequestAgent&> WebRequestAgentStart;
    Engine::Event<WebRequestAgent&, const WebResponseBytes&> WebRequestAgentSuccess;
    Engine::Event<WebRequestAgent&, const std::string&> WebRequestAgentFailure;

    void Initialize() override;
    void Update(float elapseSeconds, float realElapseSeconds) override;
    void Shutdown() override;
    StartTaskStatus Start(std::shared_ptr<WebRequestTask> task) override;
    void Reset() override;

private:
    bool Running() const { return m_Task && m_Task->Status() == WebRequestTaskStatus::Doing; }
    void Fail(const std::string& errorMessage);
    void OnWebRequestAgentHelperComplete(const WebRequestAgentHelperCompleteEventArgs& e);
    void OnWebRequestAgentHelperError(const WebRequestAgentHelperErrorEventArgs& e);

    std::shared_ptr<IWebRequestAgentHelper> m_Helper;
    std::shared_ptr<WebRequestTask> m_Task;
    float m_WaitTime = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest
