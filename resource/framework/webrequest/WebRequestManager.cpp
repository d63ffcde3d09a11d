/*
 * Checks and queues requests, then turns what the agents report into events for subscribers. A
 * request becomes a task in the pool; the agent that runs it calls back with itself as sender, and
 * the manager reads the task from it to fill a pooled record. With no subscriber the record is not
 * even created. Records go back to the pool as soon as the handlers return.
 */
#include "resource/framework/webrequest/WebRequestManager.h"

#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest {

TRAVOK_RES_FRAMEWORK_MODULE(WebRequestManager, "Travok.Managers.ResourceManagerV2.Framework.WebRequest.WebRequestManager");

namespace {
template <typename T>
struct ReleaseAfter {
    // Refers to the caller's pointer and empties it on release. Being declared after that pointer,
    // it runs first at the end of the scope, also when a handler throws.
    std::shared_ptr<T>& e;
    ~ReleaseAfter() { ReferencePool::Release(std::move(e)); }
};
}  // namespace

ResFrameworkObject WebRequestManager::Sender() {
    // Not owning: the events are raised while the manager is alive.
    return ResFrameworkObject(std::shared_ptr<WebRequestManager>(std::shared_ptr<void>(), this));
}

void WebRequestManager::AddWebRequestAgentHelper(std::shared_ptr<IWebRequestAgentHelper> webRequestAgentHelper) {
    // A null helper throws here, before anything is subscribed or pooled.
    auto agent = std::make_shared<WebRequestAgent>(std::move(webRequestAgentHelper));
    agent->WebRequestAgentStart.Add(Engine::MakeDelegate(this, &WebRequestManager::OnWebRequestAgentStart));
    agent->WebRequestAgentSuccess.Add(Engine::MakeDelegate(this, &WebRequestManager::OnWebRequestAgentSuccess));
    agent->WebRequestAgentFailure.Add(Engine::MakeDelegate(this, &WebRequestManager::OnWebRequestAgentFailure));
    // Handed over last, so the events are already connected when the pool can first start a task
    // on the agent.
    m_TaskPool.AddAgent(std::move(agent));
}

int32_t WebRequestManager::AddWebRequest(const std::string& webRequestUri, PostData postData, int32_t priority,
                                         const ResFrameworkUserData& userData) {
    if (webRequestUri.empty()) throw ResFrameworkException("Web request uri is invalid.");
    if (TotalAgentCount() <= 0) throw ResFrameworkException("You must add web request agent first.");
    // The current time-out is copied into the task, so a later SetTimeout leaves it as it is.
    auto task = WebRequestTask::Create(webRequestUri, std::move(postData), priority, m_Timeout, userData);
    // Read before the move below, which leaves task empty.
    const int32_t serialId = task->SerialId();
    m_TaskPool.AddTask(std::move(task));
    return serialId;
}

void WebRequestManager::OnWebRequestAgentStart(WebRequestAgent& sender) {
    if (m_WebRequestStartEventHandler.IsEmpty()) return;
    // Task() returns by value and the reference extends that copy's life, so the task stays alive
    // even if a handler removes the request.
    const auto& task = sender.Task();
    auto e = WebRequestStartEventArgs::Create(task->SerialId(), task->WebRequestUri(), task->UserData());
    ReleaseAfter<WebRequestStartEventArgs> release{e};
    m_WebRequestStartEventHandler.Invoke(Sender(), *e);
}

void WebRequestManager::OnWebRequestAgentSuccess(WebRequestAgent& sender, const WebResponseBytes& webResponseBytes) {
    if (m_WebRequestSuccessEventHandler.IsEmpty()) return;
    const auto& task = sender.Task();
    // Copies the shared pointer, not the body.
    auto e = WebRequestSuccessEventArgs::Create(task->SerialId(), task->WebRequestUri(), webResponseBytes,
                                                task->UserData());
    ReleaseAfter<WebRequestSuccessEventArgs> release{e};
    m_WebRequestSuccessEventHandler.Invoke(Sender(), *e);
}

void WebRequestManager::OnWebRequestAgentFailure(WebRequestAgent& sender, const std::string& errorMessage) {
    if (m_WebRequestFailureEventHandler.IsEmpty()) return;
    const auto& task = sender.Task();
    auto e = WebRequestFailureEventArgs::Create(task->SerialId(), task->WebRequestUri(), errorMessage, task->UserData());
    ReleaseAfter<WebRequestFailureEventArgs> release{e};
    m_WebRequestFailureEventHandler.Invoke(Sender(), *e);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest
