/*
 * Joins the framework's module life cycle to the request interface. Update drives the pool, which
 * drives the agents, so neither queued requests nor time-outs move on unless it is called
 * regularly. Counting, removing and listing go straight to the pool, while the manager itself
 * keeps the time-out and the subscribers.
 */
#pragma once
// WebRequestManager (module priority 0): web requests queued in a task pool and run on one agent per
// helper, reported by events.
#include <memory>

#include "resource/framework/webrequest/IWebRequestManager.h"
#include "resource/framework/core/ResFrameworkModule.h"
#include "resource/framework/webrequest/WebRequestAgent.h"

namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest {

class WebRequestManager final : public ResFrameworkModule, public IWebRequestManager {
public:
    using IWebRequestManager::AddWebRequest;

    WebRequestManager() = default;
    ~WebRequestManager() override = default;

    void Update(float elapseSeconds, float realElapseSeconds) override { m_TaskPool.Update(elapseSeconds, realElapseSeconds); }
    // Ends the pool but leaves the subscribers in their events.
    void Shutdown() override { m_TaskPool.Shutdown(); }

    int32_t TotalAgentCount() const override { return m_TaskPool.TotalAgentCount(); }
    int32_t FreeAgentCount() const override { return m_TaskPool.FreeAgentCount(); }
    int32_t WorkingAgentCount() const override { return m_TaskPool.WorkingAgentCount(); }
    int32_t WaitingTaskCount() const override { return m_TaskPool.WaitingTaskCount(); }
    float Timeout() const override { return m_Timeout; }
    // Stored unchecked; zero or less makes requests added from then on fail at their agent's first
    // update.
    void SetTimeout(float value) override { m_Timeout = value; }

    WebRequestStartEvent& WebRequestStart() override { return m_WebRequestStartEventHandler; }
    WebRequestSuccessEvent& WebRequestSuccess() override { return m_WebRequestSuccessEventHandler; }
    WebRequestFailureEvent& WebRequestFailure() override { return m_WebRequestFailureEventHandler; }

    void AddWebRequestAgentHelper(std::shared_ptr<IWebRequestAgentHelper> webRequestAgentHelper) override;
    // An override hides inherited functions of the same name, so the using declaration above is
    // what keeps the short forms callable on this class.
    int32_t AddWebRequest(const std::string& webRequestUri, PostData postData, int32_t priority,
                          const ResFrameworkUserData& userData) override;
    bool RemoveWebRequest(int32_t serialId) override { return m_TaskPool.RemoveTask(serialId); }
    void RemoveAllWebRequests() override { m_TaskPool.RemoveAllTasks(); }
    std::vector<TaskInfo> GetAllWebRequestInfos() const override { return m_TaskPool.GetAllTaskInfos(); }

private:
    ResFrameworkObject Sender();
    // These three are bound to each agent with a plain this, so the manager has to stay put and
    // outlive its agents' events.
    void OnWebRequestAgentStart(WebRequestAgent& sender);
    void OnWebRequestAgentSuccess(WebRequestAgent& sender, const WebResponseBytes& webResponseBytes);
    void OnWebRequestAgentFailure(WebRequestAgent& sender, const std::string& errorMessage);

    TaskPool<WebRequestTask> m_TaskPool;
    // In seconds; each task takes a copy when it is added.
    float m_Timeout = 30.0f;
    WebRequestStartEvent m_WebRequestStartEventHandler;
    WebRequestSuccessEvent m_WebRequestSuccessEventHandler;
    WebRequestFailureEvent m_WebRequestFailureEventHandler;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest
