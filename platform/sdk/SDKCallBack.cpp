#include "platform/sdk/SDKCallBack.h"

#include <array>
#include <string_view>

#include "engine/base/Exceptions.h"
#include "engine/base/Format.h"
#include "platform/sdk/bridge/SdkLog.h"

namespace Travok::Daxel::SDK {

using Manager::E_TRACING_ID;
using Payload::AsInt;
using Payload::Has;
using Payload::Json;
using Payload::JsonOf;
using Payload::Member;
using Payload::Text;

namespace {

constexpr std::array<std::string_view, 10> kLoginFunctions = {
    "GuestLogin", "VyrLogin", "GoogleLogin", "FacebookLogin", "TwitterLogin",
    "AppleLogin", "GameCenterLogin", "autoLogin", "HuaweiLogin", "VKLogin"};

bool IsCancel(int32_t code) { return code == -11609 || code == -10105; }

// The host-resolution record of a "stats"/"httpDNSParse" success; absent members stay empty.
Framework::Network::Helpers::IpData ReadIpData(const std::string& json) {
    const Json j = Payload::Parse(json);
    Framework::Network::Helpers::IpData data;
    if (!j.is_object()) return data;
    const auto list = [&](const char* key, std::vector<std::string>& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_array()) return;
        for (const auto& v : *it)
            if (v.is_string()) out.push_back(v.get<std::string>());
    };
    list("ipv6", data.ipv6);
    list("ipv4", data.ipv4);
    if (auto it = j.find("host"); it != j.end() && it->is_string()) data.host = it->get<std::string>();
    return data;
}

// zvkCode: inside a JSON text held by "data", or "data"."zvkCode" as a decimal number or numeric text.
int32_t ZvkCode(const Json& p) {
    const Json& data = Member(p, "data");
    if (data.is_string()) return AsInt(Member(Payload::Parse(data.get<std::string>()), "zvkCode"));
    const std::string text = Text(Member(data, "zvkCode"));
    std::size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used, 10);
    } catch (const std::exception&) {
        throw Engine::FormatException("The input string '" + text + "' was not in a correct format.");
    }
    if (used != text.size() || value < INT32_MIN || value > INT32_MAX)
        throw Engine::FormatException("The input string '" + text + "' was not in a correct format.");
    return static_cast<int32_t>(value);
}

}  // namespace

SDKCallBack::SDKCallBack(std::shared_ptr<ISdkCallbackTargets> targets)
    : m_Targets(targets ? std::move(targets) : std::make_shared<SdkCallbackTargets>()) {}

void SDKCallBack::OnException(int32_t code, const std::string& msg) { m_Targets->OnVelkitException(code, msg); }

void SDKCallBack::OnCallBack(const std::string& moduleName, const std::string& funcName, const std::string& result) {
    const Json p = Payload::Parse(result);
    auto& t = *m_Targets;
    if (moduleName == "platform") {
        Platform(funcName, result, p);
    } else if (moduleName == "stats") {
        Stats(funcName, p);
    } else if (moduleName == "h5sdk") {
        t.OnH5CallBack(moduleName, funcName, result);
    } else if (moduleName == "mobsharesdk") {
        t.OnShareCallBack(moduleName, funcName, result);
    } else if (moduleName == "tools") {
        t.OnUtilCallBack(moduleName, funcName, result);
    } else if (moduleName == "mobpushsdk") {
        t.OnPushCallBack(moduleName, funcName, result);
    } else if (moduleName == "rolmesh") {
        t.OnROLMESHCallBack(moduleName, funcName, p);
    } else if (moduleName == "push") {
        Push(funcName, result, p);
    } else if (moduleName == "advert") {
        if (funcName != "getCampaign") return;
        if (AsInt(Member(p, "code")) == 1) t.OnVelkitGetCampaignSuccess(JsonOf(Member(p, "data")));
        else t.OnVelkitGetCampaignError();
    } else if (moduleName == "ad_realize") {
        const int32_t code = AsInt(Member(p, "code"));
        if (funcName == "preLoadAd") t.VelkitPreLoadAbroadAdCallBack(code == 1009);
        else if (funcName == "showAdRealize") t.VelkitShowAbroadAdCallBack(code);
    } else if (moduleName == "zvksdk") {
        const int32_t zvkCode = ZvkCode(p);
        (void)AsInt(Member(p, "code"));
        if (funcName == "checkZvkState") t.VelkitCheckZvkStateCallBack(zvkCode);
    }
}

void SDKCallBack::Platform(const std::string& method, const std::string& result, const Json& p) {
    auto& t = *m_Targets;
    const auto code = [&] { return AsInt(Member(p, "code")); };
    if (method == "init") {
        if (code() == 1) {
            std::optional<std::string> text;
            if (Has(p, "msg")) text = Text(p["msg"]);
            else if (Has(p, "data")) text = Text(p["data"]);
            t.OnVelkitInitSuccess(text);
        } else {
            t.OnVelkitInitError(Text(Member(p, "msg")));
        }
    } else if (method == "login") {
        Login(result, p);
    } else if (method == "logout") {
        if (code() == 1) t.OnVelkitLogoutSuccess(result);
    } else if (method == "payOrderId") {
        if (code() == 1) t.OnVelkitOrderIdSuccess(JsonOf(Member(p, "data")));
        else t.OnVelkitOrderIdError(Text(Member(p, "msg")));
    } else if (method == "pay") {
        const int32_t c = code();
        const bool subscription = t.TakeSubscription();
        if (c == 1) t.OnVelkitPaySuccess();
        else if (subscription) t.OnVelkitSubscriptError(c);
        else t.OnVelkitPayError(c);
    } else if (method == "exit") {
        if (code() == 1) t.QuitApplication();
    } else if (method == "accountInfoJson") {
        if (code() == 1) t.OnVelkitAccountInfoSuccess(JsonOf(Member(p, "data")));
    } else if (method == "queryVyrUserName") {
        if (code() == 1) t.OnVelkitQueryVyrUserNameSuccess(Text(Member(p, "data")));
        else t.OnVelkitQueryVyrUserNameError(Text(Member(p, "msg")));
    } else if (method == "getfbid") {
        if (code() == 1) t.OnVelkitFacebookIdSuccess(JsonOf(Member(p, "data")));
        else t.OnVelkitFacebookIdError(JsonOf(Member(p, "msg")));
    } else if (method == "showAccountLinkJson") {
        if (code() == 1) t.OnVelkitAccountLinkSuccess(Text(Member(p, "data")));
        else t.OnVelkitAccountLinkError();
    } else if (method == "queryBindEmail") {
        t.OnVelkitQueryBindEmail(code());
    } else if (method == "showBindEmail") {
        t.OnVelkitShowBindEmail(code());
    } else if (method == "getProductsInfos") {
        if (code() == 1) t.OnVelkitGetProductsInfoSuccess(JsonOf(Member(p, "data")));
        else (void)Text(Member(p, "msg"));
    } else if (method == "autheInfoJson") {
        if (code() == 1) {
            const Json& inner = Member(Member(p, "data"), "data");
            (void)AsInt(Member(inner, "bind_email"));
            (void)AsInt(Member(inner, "bind_phone"));
        }
    } else if (method == "showAuthennticationView") {
        if (code() == 1) (void)AsInt(Member(p, "data"));
    } else if (method == "otherFunction") {
        OtherFunction(p);
    } else if (method == "getAgeSignals") {
        const int32_t c = code();
        const std::string msg = Text(Member(p, "msg"));
        const int32_t state = c == 1 ? AsInt(Member(Member(p, "data"), "userStatus")) : 4;
        t.VelkitAgeSignalCallBack(c, msg, state);
    }
}

void SDKCallBack::Login(const std::string& result, const Json& p) {
    auto& t = *m_Targets;
    int32_t code = 0;
    std::string loginText = result;
    if (Has(p, "code")) {
        code = AsInt(p["code"]);
        if (Has(p, "data")) loginText = JsonOf(p["data"]);
    } else if (Has(p, "status")) {
        code = AsInt(p["status"]);
    } else {
        t.Trace(E_TRACING_ID::ON_SDK_LOGIN_SUCCESS);
        t.OnVelkitLoginSuccess(result);
        return;
    }
    if (code == 1) {
        t.Trace(E_TRACING_ID::ON_SDK_LOGIN_SUCCESS);
        t.OnVelkitLoginSuccess(loginText);
    } else if (IsCancel(code)) {
        t.Trace(E_TRACING_ID::ON_SDK_LOGIN_CANCEL);
        t.OnVelkitLoginCancel(code, JsonOf(Member(p, "msg")));
    } else {
        t.Trace(E_TRACING_ID::ON_SDK_LOGIN_ERROR);
        t.OnVelkitLoginError(code, JsonOf(Member(p, "msg")));
    }
}

void SDKCallBack::OtherFunction(const Json& p) {
    auto& t = *m_Targets;
    const int32_t code = AsInt(Member(p, "code"));
    if (code == -3) return;
    const std::string data = JsonOf(Member(p, "data"));
    const Json d = Payload::Parse(data);
    const std::string name = Text(Member(d, "otherFuncName"));
    bool known = false;
    for (auto n : kLoginFunctions) known = known || n == name;
    if (!known) return;
    if (code == 1) {
        t.Trace(E_TRACING_ID::ON_SDK_LOGIN_SUCCESS);
        t.OnVelkitLoginSuccess(Text(Member(d, "parameters")));
    } else if (IsCancel(code)) {
        t.OnVelkitLoginCancel(code, data);
    } else {
        t.Trace(E_TRACING_ID::ON_SDK_LOGIN_ERROR);
        t.OnVelkitLoginError(code, data);
    }
}

void SDKCallBack::Stats(const std::string& method, const Json& p) {
    if (method != "httpDNSParse") return;
    const int32_t code = AsInt(Member(p, "code"));
    const std::string j = JsonOf(Member(p, "data"));
    if (code == 1) {
        m_Targets->OnGetServerIpInfo(ReadIpData(j));
    } else {
        m_Targets->OnGetServerIpInfo(std::nullopt);
        m_Targets->ClientReportDnsError("SDKCallBack", j, "SDK DNS解析失败");
    }
}

void SDKCallBack::Push(const std::string& method, const std::string& result, const Json& p) {
    using VelkitV4::SdkLog::Warning;
    if (method == "receiveLocalNotification") {
        Warning("[Push] 收到本地推送消息: " + result);
        return;
    }
    if (method == "receiveRemoteNotification") {
        Warning("[Push] 收到远程推送消息: " + result);
        return;
    }
    if (method != "addLocalNotifcation" && method != "deleteLocalNotification" && method != "fetchLocalNotification")
        return;
    const int32_t code = AsInt(Member(p, "code"));
    const std::string data = JsonOf(Member(p, "data"));
    if (method == "addLocalNotifcation") {
        if (code == 1) return;
        if (code == -2) Warning("[Push] 本地已存在该identifier的任务，请根据id调用删除本地接口后，再添加 " + data);
        else Warning(Engine::Format("[Push] 本地推送 {0} 添加失败，原因为：{1}, code={2}", data, Text(Member(p, "msg")), code));
    } else if (method == "deleteLocalNotification") {
        if (code != 1)
            Warning(Engine::Format("[Push] 本地推送 {0} 删除失败，原因为：{1}, code={2}", data, Text(Member(p, "msg")), code));
    } else {
        if (code == 1) Warning("[Push] 该本地推送存在,推送的详细信息为data数据");
        else Warning(Engine::Format("[Push] 本地推送查询失败，原因为：{0}", Text(Member(p, "msg"))));
    }
}

}  // namespace Travok::Daxel::SDK
