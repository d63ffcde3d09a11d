#include "platform/sdk/pc/VelkitCallWindows.h"

#include <gtest/gtest.h>

#include "log/Debug.h"
#include "platform/sdk/bridge/SdkLog.h"
#include "platform/sdk/bridge/SdkOperatorIds.h"
#include "platform/sdk/bridge/SdkTestSupport.h"
#include "platform/sdk/bridge/Velkit.h"

namespace {

using SdkTesting::Delivery;
using SdkTesting::RecordingManager;
using VelkitV4::SdkOperatorIds;
using VelkitV4::Velkit;
using VelkitV4::VelkitCallWindows;

std::string InitPayload(const std::string& opid, const std::string& opgameid) {
    return R"({"code":1,"data":"{\"opid\":\")" + opid + R"(\",\"opgameid\":\")" + opgameid + R"(\"}"})";
}

class AdapterTest : public SdkTesting::SdkTestBase {
protected:
    AdapterTest() : SdkTestBase(Engine::RuntimePlatform::WindowsPlayer, false) {}

    void Fresh(bool withMain, bool withPay) {
        Velkit::Reset();
        SdkOperatorIds::Reset();
        adapter = std::make_unique<VelkitCallWindows>();
        main = std::make_shared<RecordingManager>();
        pay = std::make_shared<RecordingManager>();
        if (withMain) Velkit::getInstance().Init("VelkitCallbackReceiver", main);
        if (withPay) Velkit::getInstance().InitPayCallBack(pay);
        log.Clear();
    }

    std::unique_ptr<VelkitCallWindows> adapter;
    std::shared_ptr<RecordingManager> main, pay;
};

TEST_F(AdapterTest, CallbackTable) {
    struct Message {
        std::string module, method, result;
    };
    struct Case {
        const char* what;
        bool withMain, withPay;
        std::vector<Message> messages;
        std::vector<Delivery> toMain, toPay;
        std::string opid, opgameid;  // the caches afterwards
        int errors;
        const char* line;  // a line expected (any type), or none
    };
    const std::string init1 = InitPayload("1001", "2001"), init2 = InitPayload("7007", "8008");
    const Case cases[] = {
        {"init with a manager: ids cached, delivered",
         true,
         false,
         {{"platform", "init", init1}},
         {{"platform", "init", init1}},
         {},
         "1001",
         "2001",
         0,
         "VelkitCallWindows.OnCallBack: opId = 1001, opGameId = 2001"},
        {"init without a manager: ids cached, nothing delivered",
         false,
         false,
         {{"platform", "init", init1}},
         {},
         {},
         "1001",
         "2001",
         0,
         nullptr},
        {"a second init with other ids is ignored",
         true,
         false,
         {{"platform", "init", init1}, {"platform", "init", init2}},
         {{"platform", "init", init1}},
         {},
         "1001",
         "2001",
         0,
         nullptr},
        {"init without data is delivered, no ids",
         true,
         false,
         {{"platform", "init", R"({"code":1})"}},
         {{"platform", "init", R"({"code":1})"}},
         {},
         "",
         "",
         0,
         nullptr},
        {"init whose data is not a JSON text",
         true,
         false,
         {{"platform", "init", R"({"code":1,"data":{"opid":"1"}})"}},
         {{"platform", "init", R"({"code":1,"data":{"opid":"1"}})"}},
         {},
         "",
         "",
         1,
         "\"data\" is not a JSON text"},
        {"init whose data lacks opid",
         true,
         false,
         {{"platform", "init", R"({"code":1,"data":"{\"opgameid\":\"2\"}"})"}},
         {{"platform", "init", R"({"code":1,"data":"{\"opgameid\":\"2\"}"})"}},
         {},
         "",
         "",
         1,
         "\"data\" lacks \"opid\""},
        {"pay goes to the pay manager",
         true,
         true,
         {{"platform", "pay", R"({"code":1})"}},
         {},
         {{"platform", "pay", R"({"code":1})"}},
         "",
         "",
         0,
         nullptr},
        {"pay without a pay manager goes to the main one",
         true,
         false,
         {{"platform", "pay", R"({"code":1})"}},
         {{"platform", "pay", R"({"code":1})"}},
         {},
         "",
         "",
         0,
         nullptr},
        {"other platform methods go to the main manager",
         true,
         true,
         {{"platform", "openWebURL", "{}"}, {"platform", "otherPCFunction", R"({"code":1})"}},
         {{"platform", "openWebURL", "{}"}, {"platform", "otherPCFunction", R"({"code":1})"}},
         {},
         "",
         "",
         0,
         nullptr},
        {"stats/getDeviceInfo is not delivered and not shown",
         true,
         false,
         {{"stats", "getDeviceInfo", R"({"model":"Private PC"})"}},
         {},
         {},
         "",
         "",
         0,
         nullptr},
        {"another module is ignored",
         true,
         true,
         {{"rolmesh", "queryServers", R"({"code":1})"}},
         {},
         {},
         "",
         "",
         0,
         nullptr},
        {"a result that is not JSON is one error line, the rest goes on",
         true,
         false,
         {{"platform", "openWebURL", "not json"}, {"platform", "openLoginPage", "{}"}},
         {{"platform", "openLoginPage", "{}"}},
         {},
         "",
         "",
         1,
         "PC SDK callback platform/openWebURL refused"},
    };
    for (const Case& c : cases) {
        Fresh(c.withMain, c.withPay);
        for (const Message& m : c.messages)
            adapter->OnCallBack(m.module, m.method, m.result);
        EXPECT_EQ(main->callbacks, c.toMain) << c.what;
        EXPECT_EQ(pay->callbacks, c.toPay) << c.what;
        EXPECT_EQ(SdkOperatorIds::OpId(), c.opid) << c.what;
        EXPECT_EQ(SdkOperatorIds::OpGameId(), c.opgameid) << c.what;
        EXPECT_EQ(log.Count(Engine::LogType::Error), c.errors) << c.what;
        if (c.line) {
            EXPECT_TRUE(log.Contains(c.line)) << c.what;
        }
        EXPECT_FALSE(log.Contains("Private PC")) << c.what << ": device information only at debug level";
        EXPECT_FALSE(log.Contains("not json\"")) << c.what;
    }
}

TEST_F(AdapterTest, AnInitBeforeTheManagerIsTakenByTheNextOneOnceAManagerIsSet) {
    Fresh(false, false);
    adapter->OnCallBack("platform", "init", InitPayload("1", "2"));
    EXPECT_FALSE(adapter->isReceiveCallBack());
    Velkit::getInstance().Init("VelkitCallbackReceiver", main);
    adapter->OnCallBack("platform", "init", InitPayload("3", "4"));
    EXPECT_TRUE(adapter->isReceiveCallBack());
    EXPECT_EQ(main->callbacks.size(), 1u);
    EXPECT_EQ(SdkOperatorIds::OpId(), "3");
}

TEST_F(AdapterTest, DeviceInformationIsWrittenAtTheDebugLevelOnly) {
    Fresh(true, false);
    Debug::SetLogLevel(VelkitV4::SdkLog::kDebugLevel);
    adapter->OnCallBack("stats", "getDeviceInfo", R"({"model":"Private PC"})");
    EXPECT_TRUE(log.Contains(Engine::LogType::Log, "Get Device: {\"model\":\"Private PC\"}"));
    EXPECT_EQ(log.Count(Engine::LogType::Error), 0);
}

TEST_F(AdapterTest, ExceptionCodesAreLoggedWithTheirTextsAndForwarded) {
    Fresh(true, false);
    const std::pair<int, std::string> cases[] = {
        {-1, "PCSDKErrorCode.InitFailed msg: m"},     {-2, "PCSDKErrorCode.PCSDKClosed msg: m"},
        {-3, "PCSDKErrorCode.InvalidCommand msg: m"}, {-4, "PCSDKErrorCode.InvalidParams msg: m"},
        {-100, "PCSDKErrorCode.UnKnown msg: m"},      {-7, "Other Exception code: -7, msg: m"},
    };
    for (const auto& [code, text] : cases) {
        log.Clear();
        main->exceptions.clear();
        adapter->OnException(code, "m");
        EXPECT_EQ(log.Messages(Engine::LogType::Error), std::vector<std::string>{text}) << code;
        EXPECT_EQ(main->exceptions, (std::vector<std::pair<int32_t, std::string>>{{code, "m"}})) << code;
    }
    Fresh(false, false);
    adapter->OnException(-3, "nobody");
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1) << "logged without a manager too";
}

TEST_F(AdapterTest, TheSupportedMapIsFilledAsListed) {
    VelkitCallWindows adapterOnly;
    const auto& map = adapterOnly.supportedModuleFunctionMap();
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("platform"),
              (std::vector<std::string>{"init", "pay", "openWebURL", "otherPCFunction", "openLoginPage"}));
    EXPECT_EQ(map.at("rolmesh"),
              (std::vector<std::string>{"queryServers", "queryRecoServers", "queryLastRole", "queryRoles", "enterGame",
                                        "createRole", "updateRole", "setUpdateInterval"}));
    EXPECT_EQ(map.at("stats"), (std::vector<std::string>{"report", "getDeviceInfo"}));
}

}  // namespace
