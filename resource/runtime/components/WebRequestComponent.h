/*
 * Declares a scene-facing front for the web-request manager, with settings that are read at fixed
 * moments. The time limit is passed on in Awake; the instance root, helper name, template and
 * helper count are read in Start, so changing them later has no effect on helpers already made.
 * Requests can be added once an agent exists, and their answers arrive through the public events.
 */
#pragma once
// WebRequestComponent: the engine component of the web-request module. When created it configures the
// module; when it first runs it creates the agent helpers. Every request it adds carries a WWWFormInfo
// (an optional form and the caller's user data), and its events hand back the caller's own user data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/net/WebForm.h"
#include "resource/framework/webrequest/IWebRequestManager.h"
#include "resource/runtime/components/ResFrameworkComponent.h"
#include "resource/runtime/helpers/WebRequestAgentHelperBase.h"
#include "resource/runtime/components/WebRequestEventArgs.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class WebRequestComponent final : public ResFrameworkComponent {
public:
    static constexpr int32_t DefaultPriority = 0;
    // The helper type name scenes carry by default; it names EngineWebRequestAgentHelper.
    static constexpr const char* DefaultHelperTypeName = "ResFramework.Runtime.EngineWebRequestAgentHelper";

    using PostData = std::vector<uint8_t>;
    using Form = std::shared_ptr<Engine::WebForm>;
    using UserData = Framework::ResFrameworkUserData;
    template <typename T>
    using ComponentEvent = Engine::Event<const Framework::ResFrameworkObject&, const T&>;

    WebRequestComponent() = default;
    WebRequestComponent(const WebRequestComponent& other);

    int32_t TotalAgentCount() const;
    int32_t FreeAgentCount() const;
    int32_t WorkingAgentCount() const;
    int32_t WaitingTaskCount() const;
    // Reads the manager's current limit, not m_Timeout, so it throws when there is no manager.
    float Timeout() const;
    // Applies to requests added afterwards; ones already added keep the limit they had.
    void SetTimeout(float value);

    // Post data and a form are alternatives: no public overload takes both.
    int32_t AddWebRequest(const std::string& webRequestUri);
    int32_t AddWebRequest(const std::string& webRequestUri, PostData postData);
    int32_t AddWebRequest(const std::string& webRequestUri, Form wwwForm);
    // A plain int as second argument means the priority. To send an int as user data, wrap it in
    // UserData first.
    int32_t AddWebRequest(const std::string& webRequestUri, int32_t priority);
    int32_t AddWebRequest(const std::string& webRequestUri, PostData postData, int32_t priority);
    int32_t AddWebRequest(const std::string& webRequestUri, Form wwwForm, int32_t priority);
    int32_t AddWebRequest(const std::string& webRequestUri, const UserData& userData);
    int32_t AddWebRequest(const std::string& webRequestUri, PostData postData, const UserData& userData);
    int32_t AddWebRequest(const std::string& webRequestUri, Form wwwForm, const UserData& userData);
    int32_t AddWebRequest(const std::string& webRequestUri, int32_t priority, const UserData& userData);
    int32_t AddWebRequest(const std::string& webRequestUri, PostData postData, int32_t priority, const UserData& userData);
    int32_t AddWebRequest(const std::string& webRequestUri, Form wwwForm, int32_t priority, const UserData& userData);
    bool RemoveWebRequest(int32_t serialId);
    void RemoveAllWebRequests();
    std::vector<Framework::TaskInfo> GetAllWebRequestInfos() const;

    ComponentEvent<WebRequestStartEventArgs> WebRequestStart;
    ComponentEvent<WebRequestSuccessEventArgs> WebRequestSuccess;
    ComponentEvent<WebRequestFailureEventArgs> WebRequestFailure;

    const Engine::Ref<Engine::Transform>& InstanceRoot() const { return m_InstanceRoot; }
    void SetInstanceRoot(Engine::Ref<Engine::Transform> root) { m_InstanceRoot = std::move(root); }
    const std::string& WebRequestAgentHelperTypeName() const { return m_WebRequestAgentHelperTypeName; }
    void SetWebRequestAgentHelperTypeName(std::string name) { m_WebRequestAgentHelperTypeName = std::move(name); }
    const Engine::Ref<WebRequestAgentHelperBase>& CustomWebRequestAgentHelper() const { return m_CustomWebRequestAgentHelper; }
    // Used only when the helper type name is empty, and the default is not; clear the name as well
    // when setting a template.
    void SetCustomWebRequestAgentHelper(Engine::Ref<WebRequestAgentHelperBase> helper) {
        m_CustomWebRequestAgentHelper = std::move(helper);
    }
    int32_t WebRequestAgentHelperCount() const { return m_WebRequestAgentHelperCount; }
    void SetWebRequestAgentHelperCount(int32_t count) { m_WebRequestAgentHelperCount = count; }

    // The instance root and the custom helper are not visited, so code has to set them before
    // Start; the root may stay empty, in which case Start makes one.
    template <class V>
    void VisitFields(V& v) {
        v.Field("m_WebRequestAgentHelperTypeName", m_WebRequestAgentHelperTypeName);
        v.Field("m_WebRequestAgentHelperCount", m_WebRequestAgentHelperCount);
        v.Field("m_Timeout", m_Timeout);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Framework::WebRequest::IWebRequestManager& Manager() const;
    int32_t AddWebRequest(const std::string& webRequestUri, std::optional<PostData> postData, Form wwwForm,
                          int32_t priority, const UserData& userData);
    // The index decides the holder's name and whether a template is used directly or cloned.
    void AddWebRequestAgentHelper(int32_t index);
    Framework::ResFrameworkObject Self();

    // These handlers are paired: each one added in Awake is removed in OnDestroy, and a new one
    // needs both.
    void OnWebRequestStart(const Framework::ResFrameworkObject& sender, const Framework::WebRequest::WebRequestStartEventArgs& e);
    void OnWebRequestSuccess(const Framework::ResFrameworkObject& sender, const Framework::WebRequest::WebRequestSuccessEventArgs& e);
    void OnWebRequestFailure(const Framework::ResFrameworkObject& sender, const Framework::WebRequest::WebRequestFailureEventArgs& e);

    // Stays null until Awake, and after it if the lookup failed; Manager checks this on behalf of
    // the forwarding methods.
    std::shared_ptr<Framework::WebRequest::IWebRequestManager> m_WebRequestManager;
    Engine::Ref<Engine::Transform> m_InstanceRoot;
    // This default is not looked up as it stands: AddWebRequestAgentHelper swaps in the engine
    // helper's full name first.
    std::string m_WebRequestAgentHelperTypeName = DefaultHelperTypeName;
    Engine::Ref<WebRequestAgentHelperBase> m_CustomWebRequestAgentHelper;
    int32_t m_WebRequestAgentHelperCount = 1;
    // In seconds of the frame time passed to the framework's update, not wall-clock time.
    float m_Timeout = 30.0f;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
