// The router as one table: a callback in, the target calls (with their arguments and traces) out, or the -100
// report when the payload lacks what the route reads. Messages go through the real decoder.
#include "platform/sdk/SDKCallBack.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/sdk/bridge/AndroidCallVelkit.h"
#include "platform/sdk/bridge/SdkTestSupport.h"
#include "platform/sdk/bridge/Velkit.h"
#include "testing/sdk/FakeQnSdk.h"

namespace {

using Travok::Daxel::SDK::ISdkCallbackTargets;
using Travok::Daxel::SDK::SDKCallBack;
using Travok::Daxel::SDK::Payload::Json;
using Travok::Manager::E_TRACING_ID;
using Lines = std::vector<std::string>;

template <class... A>
std::string Line(const char* name, const A&... args) {
    std::ostringstream out;
    out << name << "(";
    bool first = true;
    ((out << (first ? "" : ", ") << args, first = false), ...);
    out << ")";
    return out.str();
}

// Every target call as one line.
class RecordingTargets final : public ISdkCallbackTargets {
public:
    Lines lines;
    bool subscription = false;
    void Trace(E_TRACING_ID id) override { lines.push_back(Line("Trace", static_cast<int>(id))); }
    void ClientReportDnsError(const std::string& m, const std::string& u, const std::string& msg) override {
        lines.push_back(Line("DnsError", m, u, msg));
    }
    void QuitApplication() override { lines.push_back(Line("Quit")); }
    void OnGetServerIpInfo(std::optional<Travok::Framework::Network::Helpers::IpData> ip) override {
        lines.push_back(Line("ServerIp", ip ? ip->ToJson() : std::string("none")));
    }
    void OnVelkitInitSuccess(const std::optional<std::string>& msg) override {
        lines.push_back(Line("InitSuccess", msg.value_or("none")));
    }
    void OnVelkitInitError(const std::string& a) override { lines.push_back(Line("InitError", a)); }
    void OnVelkitLoginSuccess(const std::string& a) override { lines.push_back(Line("LoginSuccess", a)); }
    void OnVelkitLoginCancel(int32_t c, const std::string& m) override { lines.push_back(Line("LoginCancel", c, m)); }
    void OnVelkitLoginError(int32_t c, const std::string& m) override { lines.push_back(Line("LoginError", c, m)); }
    void OnVelkitLogoutSuccess(const std::string& a) override { lines.push_back(Line("LogoutSuccess", a)); }
    void OnVelkitOrderIdSuccess(const std::string& d) override { lines.push_back(Line("OrderIdSuccess", d)); }
    void OnVelkitOrderIdError(const std::string& m) override { lines.push_back(Line("OrderIdError", m)); }
    bool TakeSubscription() override { return std::exchange(subscription, false); }
    void OnVelkitPaySuccess() override { lines.push_back(Line("PaySuccess")); }
    void OnVelkitSubscriptError(int32_t c) override { lines.push_back(Line("SubscriptError", c)); }
    void OnVelkitPayError(int32_t c) override { lines.push_back(Line("PayError", c)); }
    void OnVelkitAccountInfoSuccess(const std::string& d) override { lines.push_back(Line("AccountInfo", d)); }
    void OnVelkitQueryVyrUserNameSuccess(const std::string& d) override { lines.push_back(Line("VyrName", d)); }
    void OnVelkitQueryVyrUserNameError(const std::string& m) override { lines.push_back(Line("VyrNameError", m)); }
    void OnVelkitFacebookIdSuccess(const std::string& d) override { lines.push_back(Line("FbId", d)); }
    void OnVelkitFacebookIdError(const std::string& m) override { lines.push_back(Line("FbIdError", m)); }
    void OnVelkitAccountLinkSuccess(const std::string& d) override { lines.push_back(Line("Link", d)); }
    void OnVelkitAccountLinkError() override { lines.push_back(Line("LinkError")); }
    void OnVelkitQueryBindEmail(int32_t c) override { lines.push_back(Line("QueryBindEmail", c)); }
    void OnVelkitShowBindEmail(int32_t c) override { lines.push_back(Line("ShowBindEmail", c)); }
    void OnVelkitGetProductsInfoSuccess(const std::string& d) override { lines.push_back(Line("Products", d)); }
    void VelkitAgeSignalCallBack(int32_t c, const std::string& m, int32_t s) override {
        lines.push_back(Line("AgeSignal", c, m, s));
    }
    void OnH5CallBack(const std::string& m, const std::string& f, const std::string&) override {
        lines.push_back(Line("H5", m, f));
    }
    void OnShareCallBack(const std::string& m, const std::string& f, const std::string&) override {
        lines.push_back(Line("Share", m, f));
    }
    void OnUtilCallBack(const std::string& m, const std::string& f, const std::string&) override {
        lines.push_back(Line("Util", m, f));
    }
    void OnPushCallBack(const std::string& m, const std::string& f, const std::string&) override {
        lines.push_back(Line("PushSdk", m, f));
    }
    void OnROLMESHCallBack(const std::string& m, const std::string& f, const Json& p) override {
        lines.push_back(Line("Rolmesh", m, f, p.dump()));
    }
    void OnVelkitGetCampaignSuccess(const std::string& d) override { lines.push_back(Line("Campaign", d)); }
    void OnVelkitGetCampaignError() override { lines.push_back(Line("CampaignError")); }
    void VelkitPreLoadAbroadAdCallBack(bool l) override { lines.push_back(Line("PreLoadAd", l)); }
    void VelkitShowAbroadAdCallBack(int32_t c) override { lines.push_back(Line("ShowAd", c)); }
    void VelkitCheckZvkStateCallBack(int32_t c) override { lines.push_back(Line("Zvk", c)); }
    void OnVelkitException(int32_t c, const std::string&) override { lines.push_back(Line("Exception", c)); }
};

struct Row {
    const char* module;
    const char* method;
    const char* payload;
    Lines expected;
};

const std::string kFail = "Exception(-100)";
const std::string kT208 = "Trace(208)", kT209 = "Trace(209)", kT210 = "Trace(210)";

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        // "platform"
        {"platform", "init", R"({"code":1,"msg":"ok","data":"d"})", {"InitSuccess(ok)"}},
        {"platform", "init", R"({"code":1,"data":{"opid":"1"}})", {R"(InitSuccess({"opid":"1"}))"}},
        {"platform", "init", R"({"code":1})", {"InitSuccess(none)"}},
        {"platform", "init", R"({"code":0,"msg":"bad"})", {"InitError(bad)"}},
        {"platform", "init", R"({"code":0})", {kFail}},
        {"platform", "login", R"({"status":1})", {kT208, R"(LoginSuccess({"status":1}))"}},
        {"platform", "login", R"({})", {kT208, "LoginSuccess({})"}},
        {"platform", "login", R"({"code":1,"data":{"a":1}})", {kT208, R"(LoginSuccess({"a":1}))"}},
        {"platform", "login", R"({"code":1})", {kT208, R"(LoginSuccess({"code":1}))"}},
        {"platform", "login", R"({"code":-11609,"msg":"c"})", {kT209, R"(LoginCancel(-11609, "c"))"}},
        {"platform", "login", R"({"code":-10105,"msg":"c"})", {kT209, R"(LoginCancel(-10105, "c"))"}},
        {"platform", "login", R"({"code":-5,"msg":"e"})", {kT210, R"(LoginError(-5, "e"))"}},
        {"platform", "login", R"({"code":-5})", {kT210, kFail}},
        {"platform", "login", R"({"code":"1"})", {kFail}},
        {"platform", "login", R"({"code":4294967297,"data":{}})", {kT208, "LoginSuccess({})"}},
        {"platform", "logout", R"({"code":1})", {R"(LogoutSuccess({"code":1}))"}},
        {"platform", "logout", R"({"code":2})", {}},
        {"platform", "payOrderId", R"({"code":1,"data":{"o":1}})", {R"(OrderIdSuccess({"o":1}))"}},
        {"platform", "payOrderId", R"({"code":0,"msg":"m"})", {"OrderIdError(m)"}},
        {"platform", "pay", R"({"code":1})", {"PaySuccess()"}},
        {"platform", "pay", R"({"code":0})", {"PayError(0)"}},
        {"platform", "pay", R"({"code":1.5})", {kFail}},
        {"platform", "exit", R"({"code":1})", {"Quit()"}},
        {"platform", "exit", R"({"code":0})", {}},
        {"platform", "accountInfoJson", R"({"code":1,"data":{"u":2}})", {R"(AccountInfo({"u":2}))"}},
        {"platform", "accountInfoJson", R"({"code":0})", {}},
        {"platform", "queryVyrUserName", R"({"code":1,"data":"n"})", {"VyrName(n)"}},
        {"platform", "queryVyrUserName", R"({"code":0,"msg":"m"})", {"VyrNameError(m)"}},
        {"platform", "getfbid", R"({"code":1,"data":"f"})", {R"(FbId("f"))"}},
        {"platform", "getfbid", R"({"code":0,"msg":"m"})", {R"(FbIdError("m"))"}},
        {"platform", "showAccountLinkJson", R"({"code":1,"data":"l"})", {"Link(l)"}},
        {"platform", "showAccountLinkJson", R"({"code":0})", {"LinkError()"}},
        {"platform", "queryBindEmail", R"({"code":3})", {"QueryBindEmail(3)"}},
        {"platform", "showBindEmail", R"({"code":1})", {"ShowBindEmail(1)"}},
        {"platform", "getProductsInfos", R"({"code":1,"data":[1]})", {"Products([1])"}},
        {"platform", "getProductsInfos", R"({"code":0,"msg":"m"})", {}},
        {"platform", "getProductsInfos", R"({"code":0})", {kFail}},
        {"platform", "autheInfoJson", R"({"code":1,"data":{"data":{"bind_email":1,"bind_phone":0}}})", {}},
        {"platform", "autheInfoJson", R"({"code":1,"data":{"data":{"bind_email":1}}})", {kFail}},
        {"platform", "autheInfoJson", R"({"code":0})", {}},
        {"platform", "showAuthennticationView", R"({"code":1,"data":2})", {}},
        {"platform", "showAuthennticationView", R"({"code":1,"data":"2"})", {kFail}},
        {"platform", "showAuthenticationView", R"({"code":1,"data":"2"})", {}},
        {"platform", "getAgeSignals", R"({"code":1,"msg":"m","data":{"userStatus":2}})", {"AgeSignal(1, m, 2)"}},
        {"platform", "getAgeSignals", R"({"code":0,"msg":"m"})", {"AgeSignal(0, m, 4)"}},
        {"platform", "openWebURL", R"({"code":1})", {}},
        {"Platform", "login", R"({"code":1})", {}},
        // "otherFunction"
        {"platform", "otherFunction", R"({"code":-3})", {}},
        {"platform", "otherFunction",
         R"({"code":1,"data":{"otherFuncName":"VyrLogin","parameters":"{\"t\":1}"}})", {kT208, R"(LoginSuccess({"t":1}))"}},
        {"platform", "otherFunction", R"({"code":1,"data":{"otherFuncName":"MailLogin","parameters":"x"}})", {}},
        {"platform", "otherFunction", R"({"code":-10105,"data":{"otherFuncName":"GuestLogin"}})",
         {R"(LoginCancel(-10105, {"otherFuncName":"GuestLogin"}))"}},
        {"platform", "otherFunction", R"({"code":7,"data":{"otherFuncName":"autoLogin"}})",
         {kT210, R"(LoginError(7, {"otherFuncName":"autoLogin"}))"}},
        {"platform", "otherFunction", R"({"code":1,"data":{"otherFuncName":"GoogleLogin"}})", {kT208, kFail}},
        // other modules
        {"stats", "httpDNSParse", R"({"code":1,"data":{"ipv4":["1.2.3.4"],"host":"h"}})",
         {R"(ServerIp({"ipv6":[],"ipv4":["1.2.3.4"],"host":"h"}))"}},
        {"stats", "httpDNSParse", R"({"code":0,"data":{"h":1}})",
         {"ServerIp(none)", R"(DnsError(SDKCallBack, {"h":1}, SDK DNS解析失败))"}},
        {"stats", "other", R"({})", {}},
        {"h5sdk", "x", R"({})", {"H5(h5sdk, x)"}},
        {"mobsharesdk", "mobShare", R"({})", {"Share(mobsharesdk, mobShare)"}},
        {"tools", "getClientIPInfo", R"({})", {"Util(tools, getClientIPInfo)"}},
        {"mobpushsdk", "x", R"({})", {"PushSdk(mobpushsdk, x)"}},
        {"rolmesh", "r", R"({"a":1})", {R"(Rolmesh(rolmesh, r, {"a":1}))"}},
        {"advert", "getCampaign", R"({"code":1,"data":"c_1"})", {R"(Campaign("c_1"))"}},
        {"advert", "getCampaign", R"({"code":0})", {"CampaignError()"}},
        {"advert", "track", R"({})", {}},
        {"ad_realize", "preLoadAd", R"({"code":1009})", {"PreLoadAd(1)"}},
        {"ad_realize", "preLoadAd", R"({"code":1})", {"PreLoadAd(0)"}},
        {"ad_realize", "showAdRealize", R"({"code":3})", {"ShowAd(3)"}},
        {"ad_realize", "other", R"({})", {kFail}},
        {"zvksdk", "checkZvkState", R"({"code":1,"data":"{\"zvkCode\":7}"})", {"Zvk(7)"}},
        {"zvksdk", "checkZvkState", R"({"code":1,"data":{"zvkCode":"7"}})", {"Zvk(7)"}},
        {"zvksdk", "checkZvkState", R"({"data":{"zvkCode":7}})", {kFail}},
        {"zvksdk", "other", R"({"code":1})", {kFail}},
        {"zvksdk", "other", R"({"code":1,"data":{"zvkCode":"x"}})", {kFail}},
        {"push", "addLocalNotifcation", R"({"code":1})", {kFail}},
        {"push", "addLocalNotifcation", R"({"code":1,"data":{}})", {}},
        {"nowhere", "x", "not json", {kFail}},
    };
    return rows;
}

class SDKCallBackTable : public SdkTesting::SdkTestBase {
protected:
    void SetUp() override {
        VelkitV4::Velkit::getInstance().Init("VelkitCallbackReceiver", std::make_shared<SDKCallBack>(targets));
    }
    void Send(const std::string& module, const std::string& method, const std::string& payload) {
        VelkitV4::Classes::AndroidCallVelkit::GetInstance().CallBack(
            Testing::FakeQnSdk::Message(module, method, payload));
    }
    std::shared_ptr<RecordingTargets> targets = std::make_shared<RecordingTargets>();
};

TEST_F(SDKCallBackTable, EveryRouteReachesItsTargetWithItsArguments) {
    for (const Row& row : Rows()) {
        targets->lines.clear();
        VelkitV4::Classes::AndroidCallVelkit::Reset();  // every init row is the first one
        Send(row.module, row.method, row.payload);
        EXPECT_EQ(targets->lines, row.expected) << row.module << "/" << row.method << " " << row.payload;
    }
}

TEST_F(SDKCallBackTable, APaymentAfterASubscriptionReachesTheSubscriptionErrorOnce) {
    targets->subscription = true;
    Send("platform", "pay", R"({"code":0})");
    Send("platform", "pay", R"({"code":0})");
    EXPECT_EQ(targets->lines, (Lines{"SubscriptError(0)", "PayError(0)"}));
    EXPECT_FALSE(targets->subscription);
}

TEST_F(SDKCallBackTable, PushWarningsNameTheNotificationAndTheReason) {
    Send("push", "addLocalNotifcation", R"({"code":-2,"data":{"id":"n1"}})");
    Send("push", "deleteLocalNotification", R"({"code":3,"msg":"gone","data":"n2"})");
    Send("push", "fetchLocalNotification", R"({"code":0,"msg":"none","data":{}})");
    Send("push", "receiveRemoteNotification", R"({"t":1})");
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, R"(再添加 {"id":"n1"})"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, R"([Push] 本地推送 "n2" 删除失败，原因为：gone, code=3)"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "[Push] 本地推送查询失败，原因为：none"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, R"([Push] 收到远程推送消息: {"t":1})"));
    EXPECT_TRUE(targets->lines.empty());
}

}  // namespace
