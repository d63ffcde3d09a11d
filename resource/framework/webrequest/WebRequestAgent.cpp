/*
 * Takes a request from the pool to the helper and turns the helper's answer into a success or
 * failure event. Start marks the task Doing and hands it over; a completion, an error or the
 * time-out in Update then ends it. Each ending moves the status off Doing before its event is
 * raised, so a late or second answer for the same task is ignored. Initialize has to come before
 * Start, or the helper's answers reach nobody here.
 */
#include "resource/framework/webrequest/WebRequestAgent.h"

#include <exception>

#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest {

namespace {

// An engine exception carries its text in Message(), so that is preferred to what().
std::string MessageOf(const std::exception& e) {
    if (auto* engine = dynamic_cast<const Engine::Exception*>(&e)) return engine->Message();
    return e.what();
}

// Flags the task done for the pool when the scope ends, unless a handler already removed it.
struct FinishTask {
    // A reference to the agent's own m_Task, so a Reset made by a handler shows up here, while the
    // copy below keeps the task alive for the comparison.
    const std::shared_ptr<WebRequestTask>& current;
    std::shared_ptr<WebRequestTask> task;
    ~FinishTask() {
        if (current == task && task) task->SetDone(true);
    }
};

}  // namespace

WebRequestAgent::WebRequestAgent(std::shared_ptr<IWebRequestAgentHelper> helper) : m_Helper(std::move(helper)) {
    if (!m_Helper) throw ResFrameworkException("Web request agent helper is invalid.");
}

void WebRequestAgent::Initialize() {
    m_Helper->WebRequestAgentHelperComplete().Add(Engine::MakeDelegate(this, &WebRequestAgent::OnWebRequestAgentHelperComplete));
    m_Helper->WebRequestAgentHelperError().Add(Engine::MakeDelegate(this, &WebRequestAgent::OnWebRequestAgentHelperError));
}

void WebRequestAgent::Update(float elapseSeconds, float realElapseSeconds) {
    (void)elapseSeconds;
    if (!Running()) return;
    m_WaitTime += realElapseSeconds;
    // With a time-out of 30, a wait of 29.9 plus a frame of 0.2 gives 30.1 and fails the request.
    // The path is the one helper errors take.
    if (m_WaitTime >= m_Task->Timeout()) {
        auto e = WebRequestAgentHelperErrorEventArgs::Create("Timeout");
        OnWebRequestAgentHelperError(*e);
        ReferencePool::Release(std::move(e));
    }
}

void WebRequestAgent::Shutdown() {
    Reset();
    // The helper is shared and can outlive this agent, so the delegates pointing here have to come
    // off.
    m_Helper->WebRequestAgentHelperComplete().Remove(Engine::MakeDelegate(this, &WebRequestAgent::OnWebRequestAgentHelperComplete));
    m_Helper->WebRequestAgentHelperError().Remove(Engine::MakeDelegate(this, &WebRequestAgent::OnWebRequestAgentHelperError));
}

StartTaskStatus WebRequestAgent::Start(std::shared_ptr<WebRequestTask> task) {
    if (!task) throw ResFrameworkException("Task is invalid.");
    m_Task = std::move(task);
    m_Task->SetStatus(WebRequestTaskStatus::Doing);
    std::shared_ptr<WebRequestTask> started = m_Task;
    WebRequestAgentStart.Invoke(*this);
    // A start handler may have removed the request or caused another to start; sending now would
    // serve a task the agent no longer runs.
    if (m_Task != started || !Running()) return StartTaskStatus::CanResume;
    try {
        if (m_Task->GetPostData().has_value())
            m_Helper->Request(m_Task->WebRequestUri(), *m_Task->GetPostData(), m_Task->UserData());
        else
            m_Helper->Request(m_Task->WebRequestUri(), m_Task->UserData());
    } catch (const std::exception& e) {
        // A request the engine refuses (a malformed header, say) is a failure, not a silent wait.
        if (Running()) Fail(MessageOf(e));
    }
    m_WaitTime = 0;
    return StartTaskStatus::CanResume;
}

void WebRequestAgent::Reset() {
    m_Helper->Reset();
    m_Task.reset();
    m_WaitTime = 0;
}

void WebRequestAgent::Fail(const std::string& errorMessage) {
    // Stops the transfer side first, so handlers of the failure event find the helper already
    // reset.
    m_Helper->Reset();
    FinishTask finish{m_Task, m_Task};
    m_Task->SetStatus(WebRequestTaskStatus::Error);
    WebRequestAgentFailure.Invoke(*this, errorMessage);
}

void WebRequestAgent::OnWebRequestAgentHelperComplete(const WebRequestAgentHelperCompleteEventArgs& e) {
    if (!Running()) return;
    m_Helper->Reset();
    // Declared before the event is raised, so the task is flagged done even when a handler throws.
    FinishTask finish{m_Task, m_Task};
    m_Task->SetStatus(WebRequestTaskStatus::Done);
    WebRequestAgentSuccess.Invoke(*this, e.WebResponseBytesShared());
}

void WebRequestAgent::OnWebRequestAgentHelperError(const WebRequestAgentHelperErrorEventArgs& e) {
    if (!Running()) return;
    Fail(e.ErrorMessage());
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest
