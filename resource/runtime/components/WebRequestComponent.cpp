/*
 * Connects the scene to the web-request module: settings and calls go down to the manager, and its
 * events come back up as component events. Awake fetches the manager, passes on the time limit and
 * subscribes; Start then builds the agent helpers that carry out the requests, and OnDestroy
 * unsubscribes. Each added request travels with its form and user data in a WWWFormInfo, which the
 * event handlers unwrap for their listeners.
 */
#include "resource/runtime/components/WebRequestComponent.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/runtime/components/Helper.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/helpers/WWWFormInfo.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::WebRequestComponent,
                     "Travok.Managers.ResourceManagerV2.Runtime.WebRequestComponent", "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::ResFrameworkComponent>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

using namespace Framework;
using namespace Framework::WebRequest;

// Copies the settings only. The manager pointer and the three events start empty in the copy, so
// it fetches the manager in its own Awake and takes over no listeners.
WebRequestComponent::WebRequestComponent(const WebRequestComponent& other)
    : ResFrameworkComponent(other),
      m_InstanceRoot(other.m_InstanceRoot),
      m_WebRequestAgentHelperTypeName(other.m_WebRequestAgentHelperTypeName),
      m_CustomWebRequestAgentHelper(other.m_CustomWebRequestAgentHelper),
      m_WebRequestAgentHelperCount(other.m_WebRequestAgentHelperCount),
      m_Timeout(other.m_Timeout) {}

void WebRequestComponent::Awake() {
    ResFrameworkComponent::Awake();
    try {
        // A lookup that throws is turned into a null manager, so both kinds of failure meet in the
        // one check below.
        m_WebRequestManager = ResFrameworkEntry::GetModule<IWebRequestManager>();
    } catch (const ResFrameworkException&) {
        m_WebRequestManager.reset();
    }
    if (!m_WebRequestManager) {
        Log::Fatal("Web request manager is invalid.");
        return;
    }
    // The configured limit reaches the manager here, before Start makes the first agent.
    m_WebRequestManager->SetTimeout(m_Timeout);
    m_WebRequestManager->WebRequestStart().Add(Engine::MakeDelegate(this, &WebRequestComponent::OnWebRequestStart));
    m_WebRequestManager->WebRequestSuccess().Add(Engine::MakeDelegate(this, &WebRequestComponent::OnWebRequestSuccess));
    m_WebRequestManager->WebRequestFailure().Add(Engine::MakeDelegate(this, &WebRequestComponent::OnWebRequestFailure));
}

// Runs after Awake, and does nothing when no manager was found, since each helper has to be
// registered with one.
void WebRequestComponent::Start() {
    if (!m_WebRequestManager) return;
    // A root set beforehand is kept as it is, including its parent and scale; only a root made
    // here goes under this component.
    if (!m_InstanceRoot) {
        Engine::Ref<Engine::SceneObject> root = Engine::SceneObject::Create("Web Request Agent Instances");
        m_InstanceRoot = root->GetTransform();
        m_InstanceRoot->SetParent(GetTransform());
        m_InstanceRoot->SetLocalScale(Engine::Vector3(1, 1, 1));
    }
    // A count of zero or less makes no helpers. One that fails is logged and skipped, and the loop
    // goes on with the next index.
    for (int32_t i = 0; i < m_WebRequestAgentHelperCount; ++i) AddWebRequestAgentHelper(i);
}

void WebRequestComponent::OnDestroy() {
    // The module outlives the component: it must not call back into a destroyed one.
    if (!m_WebRequestManager) return;
    // These delegates are built anew, so removal depends on a delegate being equal to another one
    // made from the same object and method.
    m_WebRequestManager->WebRequestStart().Remove(Engine::MakeDelegate(this, &WebRequestComponent::OnWebRequestStart));
    m_WebRequestManager->WebRequestSuccess().Remove(Engine::MakeDelegate(this, &WebRequestComponent::OnWebRequestSuccess));
    m_WebRequestManager->WebRequestFailure().Remove(Engine::MakeDelegate(this, &WebRequestComponent::OnWebRequestFailure));
}

void WebRequestComponent::AddWebRequestAgentHelper(int32_t index) {
    // The default name scenes carry is the helper's former name; it means the engine helper.
    const std::string typeName = m_WebRequestAgentHelperTypeName == DefaultHelperTypeName
                                     ? std::string("Travok.Managers.ResourceManagerV2.Runtime.EngineWebRequestAgentHelper")
                                     : m_WebRequestAgentHelperTypeName;
    // The index matters for a supplied template: 0 may take the in-scene template itself, higher
    // ones get clones. The name must be empty for the template to be used at all.
    Engine::Ref<WebRequestAgentHelperBase> helper =
        Helper::CreateHelper<WebRequestAgentHelperBase>(typeName, m_CustomWebRequestAgentHelper, index);
    if (!helper) {
        Log::Error("Can not create web request agent helper.");
        return;
    }
    Engine::Ref<Engine::SceneObject> holder = helper->GetSceneObject();
    holder->SetName(Utility::Text::Format("Web Request Agent Helper - {0}", index));
    holder->GetTransform()->SetParent(m_InstanceRoot);
    holder->GetTransform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    m_WebRequestManager->AddWebRequestAgentHelper(helper.Shared());
}

// The forwarding methods go through here, so a call made before Awake, or after a failed lookup,
// throws instead of dereferencing null.
IWebRequestManager& WebRequestComponent::Manager() const {
    if (!m_WebRequestManager) throw ResFrameworkException("Web request manager is invalid.");
    return *m_WebRequestManager;
}

ResFrameworkObject WebRequestComponent::Self() {
    return ResFrameworkObject(Engine::Ref<WebRequestComponent>(this).Shared());
}

int32_t WebRequestComponent::TotalAgentCount() const { return Manager().TotalAgentCount(); }
int32_t WebRequestComponent::FreeAgentCount() const { return Manager().FreeAgentCount(); }
int32_t WebRequestComponent::WorkingAgentCount() const { return Manager().WorkingAgentCount(); }
int32_t WebRequestComponent::WaitingTaskCount() const { return Manager().WaitingTaskCount(); }
float WebRequestComponent::Timeout() const { return Manager().Timeout(); }
void WebRequestComponent::SetTimeout(float value) {
    // The field is written first, so it keeps the value even when Manager throws; Awake later
    // passes it on.
    m_Timeout = value;
    Manager().SetTimeout(value);
}

// The public overloads only fill in defaults: no post data, no form, priority 0 and empty user
// data. They meet in the five-argument overload below.
int32_t WebRequestComponent::AddWebRequest(const std::string& uri) { return AddWebRequest(uri, std::nullopt, nullptr, DefaultPriority, {}); }
// Wrapping the bytes in an optional keeps an empty vector distinct from no post data; the first is
// still sent as a POST.
int32_t WebRequestComponent::AddWebRequest(const std::string& uri, PostData postData) {
    return AddWebRequest(uri, std::optional<PostData>(std::move(postData)), nullptr, DefaultPriority, {});
}
int32_t WebRequestComponent::AddWebRequest(const std::string& uri, Form wwwForm) {
    return AddWebRequest(uri, std::nullopt, std::move(wwwForm), DefaultPriority, {});
}
int32_t WebRequestComponent::AddWebRequest(const std::string& uri, int32_t priority) {
    return AddWebRequest(uri, std::nullopt, nullptr, priority, {});
}
int32_t WebRequestComponent::AddWebRequest(const std::string& uri, PostData postData, int32_t priority) {
    return AddWebRequest(uri, std::optional<PostData>(std::move(postData)), nullptr, priority, {});
}
int32_t WebRequestComponent::AddWebRequest(const std::string& uri, Form wwwForm, int32_t priority) {
    return AddWebRequest(uri, std::nullopt, std::move(wwwForm), priority, {});
}
int32_t WebRequestComponent::AddWebRequest(const std::string& uri, const UserData& userData) {
    return AddWebRequest(uri, std::nullopt, nullptr, DefaultPriority, userData);
}
int32_t WebRequestComponent::AddWebRequest(const std::string& uri, PostData postData, const UserData& userData) {
    return AddWebRequest(uri, std::optional<PostData>(std::move(postData)), nullptr, DefaultPriority, userData);
}
int32_t WebRequestComponent::AddWebRequest(const std::string& uri, Form wwwForm, const UserData& userData) {
    return AddWebRequest(uri, std::nullopt, std::move(wwwForm), DefaultPriority, userData);
}
int32_t WebRequestComponent::AddWebRequest(const std::string& uri, int32_t priority, const UserData& userData) {
    return AddWebRequest(uri, std::nullopt, nullptr, priority, userData);
}
int32_t WebRequestComponent::AddWebRequest(const std::string& uri, PostData postData, int32_t priority,
                                           const UserData& userData) {
    return AddWebRequest(uri, std::optional<PostData>(std::move(postData)), nullptr, priority, userData);
}
int32_t WebRequestComponent::AddWebRequest(const std::string& uri, Form wwwForm, int32_t priority,
                                           const UserData& userData) {
    return AddWebRequest(uri, std::nullopt, std::move(wwwForm), priority, userData);
}

int32_t WebRequestComponent::AddWebRequest(const std::string& webRequestUri, std::optional<PostData> postData,
                                           Form wwwForm, int32_t priority, const UserData& userData) {
    // The form is not an argument of its own here, so form and user data travel together as the
    // request's user data. The wrapper is made even when both are empty. The result is the serial
    // id that RemoveWebRequest takes.
    return Manager().AddWebRequest(webRequestUri, std::move(postData), priority,
                                   ResFrameworkUserData(WWWFormInfo::Create(std::move(wwwForm), userData)));
}

bool WebRequestComponent::RemoveWebRequest(int32_t serialId) { return Manager().RemoveWebRequest(serialId); }
void WebRequestComponent::RemoveAllWebRequests() { Manager().RemoveAllWebRequests(); }
std::vector<TaskInfo> WebRequestComponent::GetAllWebRequestInfos() const { return Manager().GetAllWebRequestInfos(); }

void WebRequestComponent::OnWebRequestStart(const ResFrameworkObject&, const Framework::WebRequest::WebRequestStartEventArgs& e) {
    if (WebRequestStart.IsEmpty()) return;
    // The wrapper is only read here and stays with the request, because the success or failure
    // handler still needs it.
    std::shared_ptr<WWWFormInfo> info = WWWFormInfo::From(e.UserData());
    WebRequestStart.Invoke(Self(), *Runtime::WebRequestStartEventArgs::Create(e, info ? info->UserData() : UserData()));
}

void WebRequestComponent::OnWebRequestSuccess(const ResFrameworkObject&, const Framework::WebRequest::WebRequestSuccessEventArgs& e) {
    if (WebRequestSuccess.IsEmpty()) return;
    std::shared_ptr<WWWFormInfo> info = WWWFormInfo::From(e.UserData());
    // The record is built first because it takes the user data from the wrapper, and Release then
    // moves the pointer away.
    auto record = Runtime::WebRequestSuccessEventArgs::Create(e, info ? info->UserData() : UserData());
    if (info) ReferencePool::Release(std::move(info));
    WebRequestSuccess.Invoke(Self(), *record);
}

void WebRequestComponent::OnWebRequestFailure(const ResFrameworkObject&, const Framework::WebRequest::WebRequestFailureEventArgs& e) {
    // The warning comes before the listener check, so a failure is logged even when nobody
    // listens.
    Log::Warning("Web request failure, web request serial id '{0}', web request uri '{1}', error message '{2}'.",
                 e.SerialId(), e.WebRequestUri(), e.ErrorMessage());
    if (WebRequestFailure.IsEmpty()) return;
    std::shared_ptr<WWWFormInfo> info = WWWFormInfo::From(e.UserData());
    auto record = Runtime::WebRequestFailureEventArgs::Create(e, info ? info->UserData() : UserData());
    if (info) ReferencePool::Release(std::move(info));
    WebRequestFailure.Invoke(Self(), *record);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
