#include "platform/sdk/SDKPlatform.h"

#include <array>

#include "engine/base/MainThread.h"
#include "engine/player/Application.h"
#include "engine/reflect/Box.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DependencyInjection.h"
#include "launcher/support/LauncherSdk.h"
#include "launcher/support/LauncherTracing.h"
#include "launcher/support/VyrHotUpdateLangConfig.h"
#include "launcher/update/CommonDialogHelper.h"
#include "platform/sdk/SDKAgent.h"
#include "platform/sdk/SDKCallBack.h"
#include "platform/sdk/SDKManager.h"
#include "platform/sdk/bridge/SdkLog.h"
#include "platform/sdk/bridge/SdkSettings.h"
#include "platform/sdk/bridge/Velkit.h"

namespace Travok::Daxel::SDK {

using Engine::Box;
using Manager::E_TRACING_ID;
using Manager::LauncherTracing;
using Modules::Update::DependencyInjection;
using VelkitV4::SdkParams;
using VelkitV4::Velkit;
namespace Lang = Travok::Gameplay::Modules::Update;

namespace {

void Script(const std::string& path, std::vector<Box> args = {}) {
    if (DependencyInjection::LuaAction) DependencyInjection::LuaAction(path, args);
}

bool HasScriptHook() { return static_cast<bool>(DependencyInjection::LuaAction); }

const char* ThirdLoginName(int32_t type) {
    static constexpr std::array<const char*, 10> kNames = {
        "GuestLogin", "VyrLogin",        "GoogleLogin", "FacebookLogin", "TwitterLogin",
        "AppleLogin", "GameCenterLogin", "autoLogin",   "HuaweiLogin",   "VKLogin"};
    return type >= 1 && type <= 10 ? kNames[static_cast<std::size_t>(type - 1)] : "";
}

bool IsSdkBuild() { return Managers::ResourceManagement::AppConfig::IsSDK(); }

}  // namespace

std::string SDKPlatform::AppID() { return VelkitV4::SdkSettings::Current()->appId; }
std::string SDKPlatform::AppKey() { return VelkitV4::SdkSettings::Current()->appKey; }

bool SDKPlatform::IsBridgeAvailable() { return Engine::Application::Platform() == Engine::RuntimePlatform::Android; }

void SDKPlatform::VelkitOnInit(const std::string& callbackSceneObjectName) {
    Velkit::getInstance().Init(callbackSceneObjectName, std::make_shared<SDKCallBack>());
    if (!IsBridgeAvailable()) {
        // Nothing will ever send the SDK's "init" here; tell the launcher instead of letting it wait.
        VelkitV4::SdkLog::Warning("The platform SDK has no Java bridge on this platform; it will not initialise.");
        Engine::MainThread::Post([] { Gameplay::Managers::LauncherSdk::InitUnavailable().Invoke(); });
    }
}

bool SDKPlatform::IsCallInit() const { return Velkit::getInstance().IsInitialized(); }

void SDKPlatform::OnVelkitInitSuccess(const std::optional<std::string>&) {
    VelkitInitSuccess = true;
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_SDK_INIT_SUCCESS);
    VelkitTrackKInit();
    VelkitGAdOpenGame();
    VelkitStartReportNetInfoData();
    RaiseInitSuccessCallBack();
    Gameplay::Managers::LauncherSdk::InitSuccess().Invoke();
    VelkitGetCampaign();
    GetClientIp();
}

void SDKPlatform::OnVelkitInitError(const std::string&) {
    VelkitInitSuccess = false;
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_SDK_INIT_ERROR);
    VelkitGAdOpenGame();
    ShowVelkitInitFailedTips();
}

void SDKPlatform::ShowVelkitInitFailedTips() {
    Gameplay::Common::CommonDialogHelper::ShowOneBtnTips(Lang::VyrHotUpdateLangConfig::GetLang("hotupdate_tip"),
                                                         Lang::VyrHotUpdateLangConfig::GetLang("sdk_init_error_1"),
                                                         [] { Engine::Application::Quit(); });
}

SDKPlatform::HandlerId SDKPlatform::AddInitSuccessCallBack(InitSuccessCallBackDelegate handler) {
    std::lock_guard lock(m_HandlersLock);
    auto next = std::make_shared<HandlerList>(*m_Handlers);
    const HandlerId id = m_NextHandler++;
    next->emplace_back(id, std::move(handler));
    m_Handlers = std::move(next);
    return id;
}

void SDKPlatform::RemoveInitSuccessCallBack(HandlerId id) {
    std::lock_guard lock(m_HandlersLock);
    auto next = std::make_shared<HandlerList>();
    for (const auto& entry : *m_Handlers)
        if (entry.first != id) next->push_back(entry);
    m_Handlers = std::move(next);
}

void SDKPlatform::RaiseInitSuccessCallBack() {
    std::shared_ptr<const HandlerList> snapshot;
    {
        std::lock_guard lock(m_HandlersLock);
        snapshot = m_Handlers;
    }
    for (const auto& entry : *snapshot)
        if (entry.second) entry.second();
}

void SDKPlatform::VelkitOpenLoginPage() { Velkit::getInstance().Invoke("platform", "openLoginPage"); }

void SDKPlatform::InitFailedScript() { Script("L_LoginManager.VelktInitFailedCallback", {Box(std::string())}); }

void SDKPlatform::VelkitLogin() {
    if (tallow_ticket_json) {
        LauncherTracing::Trace(E_TRACING_ID::ON_SDK_ALREADY_LOGIN, "VelkitLogin");
    } else if (!VelkitInitSuccess) {
        InitFailedScript();
        LauncherTracing::Trace(E_TRACING_ID::ON_SDK_LOGIN_FAILED_INIT_ERROR, "VelkitLogin");
        ShowVelkitInitFailedTips();
    } else {
        Velkit::getInstance().Invoke("platform", "login");
        VelkitIsRequestLogin = true;
        LauncherTracing::Trace(E_TRACING_ID::ON_SDK_LOGIN, "VelkitLogin");
    }
}

void SDKPlatform::VelkitThirdLogin(VelkitV4::VelkitThirdPlatformType type) {
    const int32_t value = static_cast<int32_t>(type);
    const std::string name = ThirdLoginName(value);
    if (name.empty())
        LauncherTracing::Trace(E_TRACING_ID::ON_SDK_LOGIN_PARAM_ERROR, "VelkitThirdLogin:" + std::to_string(value));
    if (VelkitInitSuccess) {
        Velkit::getInstance().Invoke("platform", "otherFunction", SdkParams{{"otherFuncName", name}});
        VelkitIsRequestLogin = true;
        LauncherTracing::Trace(E_TRACING_ID::ON_SDK_LOGIN, "VelkitThirdLogin");
    } else {
        InitFailedScript();
        LauncherTracing::Trace(E_TRACING_ID::ON_SDK_LOGIN_FAILED_INIT_ERROR, "VelkitThirdLogin");
        ShowVelkitInitFailedTips();
    }
}

void SDKPlatform::VelkitLogout() {
    const Velkit& v = Velkit::getInstance();
    if (v.InvokeBool("platform", "hasLogout")) v.Invoke("platform", "logout");
}

void SDKPlatform::VelkitOpenLogoutAccountCenter() {
    Velkit::getInstance().Invoke("platform", "openLogoutAccountCenter");
}

void SDKPlatform::OnVelkitLoginSuccess(const std::string& args) {
    VelkitIsRequestLogin = false;
    // Everything is read before anything is kept, so a result that does not decode leaves the earlier login.
    const Payload::Json a = Payload::Parse(args);
    std::string newTicket = Payload::Text(Payload::Member(a, "tallow_ticket"));
    Payload::Json decoded = Payload::Parse(DecodeBase64("utf-8", newTicket));
    const std::string userId = Payload::Text(Payload::Member(decoded, "tallow_user_id"));
    (void)Payload::Text(Payload::Member(decoded, "user_id"));
    const int32_t time = Payload::AsInt(Payload::Member(decoded, "time"));
    const std::string ip = Payload::Text(Payload::Member(decoded, "ip"));
    const std::string sdkName = Payload::Text(Payload::Member(Payload::Member(a, "userinfo"), "login_sdk_name"));
    ticket = newTicket;
    tallow_ticket_json = std::move(decoded);
    SDKAgent::GetInstance()->BindUser(userId);
    Script("L_LoginManager.VelkitLoginSuccessCallback",
           {Box(newTicket), Box(userId), Box(time), Box(newTicket), Box(ip), Box(sdkName)});
    if (auto dialogs = Gameplay::Common::CommonDialogHelper::Instance()) dialogs->OnSdkLoginSuccess();
    GetClientIp();
    VelkitGetCampaign();
}

void SDKPlatform::LoginRetryDialog(int32_t code, bool traceOk) {
    Gameplay::Common::CommonDialogHelper::ShowOneBtnTips(
        Lang::VyrHotUpdateLangConfig::GetLang("hotupdate_tip"),
        Lang::VyrHotUpdateLangConfig::GetLang("sdk_login_error_1", code), [traceOk] {
            if (traceOk) LauncherTracing::Trace(E_TRACING_ID::ON_SDK_LOGIN_ERROR_TIPS_OK);
            Gameplay::Managers::SDKManager::StartLoginVelkit();
        });
}

void SDKPlatform::OnVelkitLoginCancel(int32_t code, const std::string& msg) {
    VelkitIsRequestLogin = false;
    if (HasScriptHook())
        Script("L_LoginManager.VelkitLoginCancelledCallback", {Box(code), Box(msg)});
    else
        LoginRetryDialog(code, false);
}

void SDKPlatform::OnVelkitLoginError(int32_t code, const std::string& msg) {
    ticket.reset();
    tallow_ticket_json.reset();
    VelkitIsRequestLogin = false;
    if (HasScriptHook()) {
        Script("L_LoginManager.VelkitLoginFailedCallback", {Box(code), Box(msg)});
    } else {
        LauncherTracing::Trace(E_TRACING_ID::ON_SDK_LOGIN_ERROR_TIPS);
        LoginRetryDialog(code, true);
    }
}

void SDKPlatform::OnVelkitLogoutSuccess(const std::string&) {
    ticket.reset();
    tallow_ticket_json.reset();
    VelkitIsRequestLogin = false;
    ClearSdkInfos();
    Script("L_LoginManager.VelkitLoginOutSuccessCallback");
}

void SDKPlatform::VelkitLoginSuccessCallback() {
    if (!IsSdkBuild() || !tallow_ticket_json) return;
    const Payload::Json& t = *tallow_ticket_json;
    const std::string userId = Payload::Text(Payload::Member(t, "tallow_user_id"));
    (void)Payload::Text(Payload::Member(t, "user_id"));
    const int32_t time = Payload::AsInt(Payload::Member(t, "time"));
    const std::string ip = Payload::Text(Payload::Member(t, "ip"));
    const std::string text = ticket.value_or(std::string());
    Script("L_LoginManager.VelkitLoginSuccessCallback", {Box(text), Box(userId), Box(time), Box(text), Box(ip)});
}

std::string SDKPlatform::GetTallowUserId() const {
    if (!tallow_ticket_json) return {};
    return Payload::Text(Payload::Member(*tallow_ticket_json, "tallow_user_id"));
}

std::string SDKPlatform::DecodeBase64(const std::string& code_type, const std::string& code) {
    return Payload::DecodeBase64(code_type, code);
}

void SDKPlatform::OnVelkitException(int32_t code, const std::string& msg) {
    Script("L_LoginManager.VelkitCallbackException", {Box(code), Box(msg)});
}

}  // namespace Travok::Daxel::SDK
